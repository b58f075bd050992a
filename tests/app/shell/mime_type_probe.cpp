// mime_type_probe FILE...: prints the MIME type of each file, a line each, as the shared MIME
// database of the data folders (XDG_DATA_HOME, XDG_DATA_DIRS) gives it: by the file's name,
// then by its content. The desktop install tests check the installed types with it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name()));
    return 0;
}

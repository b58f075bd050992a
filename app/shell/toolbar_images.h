// The images of the toolbar's commands, which the menus show beside the same commands: a
// toolbar's images come as one strip, side by side, with the command id of each button (0 for
// a separator, which takes no image). All toolbars loaded share one image size.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <map>
#include <span>
#include <vector>

#include "app/shell/command_table.h"

namespace tracemill {

class CToolbarImages {
public:
    // Adds the strip's images and maps each command id to its image; a command already mapped
    // keeps its first image. False, and nothing added, for an empty strip or size, or an image
    // size other than that of the toolbars loaded before.
    bool LoadToolbar(const QImage& strip, QSize imageSize, std::span<const int> commandIds);
    // Forgets every image and the image size.
    void ReleaseAll();

    QSize GetImageSize() const { return imageSize_; }
    int GetImageCount() const { return int(images_.size()); }
    // The image index of the command, or -1.
    int GetImageIndex(int commandId) const;
    int GetImageIndex(Command command) const { return GetImageIndex(int(command)); }
    // The command's image as an icon (Qt draws its disabled look); null for none.
    QIcon GetIcon(int commandId) const;
    QIcon GetIcon(Command command) const { return GetIcon(int(command)); }
    const QImage& GetImage(int index) const { return images_[size_t(index)]; }

private:
    QSize imageSize_;
    std::vector<QImage> images_;
    std::map<int, int> indexOfCommand_;
};

// The program's toolbar (the command table's toolbar layout): its command numbers in button
// order (0 a separator) and its strip of images, each command's icon of its row drawn from the
// program's resources at `imageSize`.
std::span<const int> GetMainToolbarCommands();
QImage DrawMainToolbarStrip(QSize imageSize);

} // namespace tracemill

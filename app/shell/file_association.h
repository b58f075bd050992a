// File association on the freedesktop desktop: the program makes itself the default handler
// of DWG and DXF drawings, remembering the handlers it replaced, and puts them back; with them
// it makes its pen-set files (".cps") a file type the desktop knows.
//
// An association of the registry has a form here (docs/file-association.md):
//   the extension          the MIME type of files "*.ext" in the shared MIME database;
//                          a type no database knows is made by the program's MIME package,
//                          written into the user's "mime/packages" folder
//   its program identifier the desktop entry id of the type's default handler, named in the
//                          user's mimeapps.list ("[Default Applications]")
//   the description        that entry's Name
//   the open command       that entry's Exec line
//   the icon               that entry's Icon
// Only the user's folders are written (XDG_CONFIG_HOME, XDG_DATA_HOME); every change is one
// step that happens wholly or not at all. The previous handlers are kept in the settings under
// "OldFileType" ("dwgFileType", "dwgExecutablePath", "dwgFileDesc", "dwgMIMEType" and the same
// with "dxf").
#pragma once

#include <string>
#include <string_view>

namespace tracemill {

class CAssociationFiles;

// Extensions are given with or without their dot. The functions read and change the folders
// the environment names at the time of the call.
//
// The open command of the extension's default handler; empty (and the out-values empty) when
// the extension has no type or the type no handler.
std::string GetAssociation(std::string_view extension, std::string& progId, std::string& description,
                           std::string& mimeType);
// Makes `progId` (a desktop entry id) the default handler of the extension's type: the MIME
// type given, else the database's, else the program's own package's (then written). A command
// without a field code for the files becomes the quoted command and "%F". The program's own
// entry is written with that command (its icon left out for an icon index below 0); another
// program's entry only when it has none. An empty command only makes the type known. False
// when anything fails, and then nothing has changed.
bool RegisterAssociation(std::string_view extension, std::string_view progId, std::string_view description,
                         std::string_view mimeType, std::string_view command, int iconIndex);
// Removes the default handler of the extension's type from the user's mimeapps.list, and the
// program's own user entry once no type names it. False, with nothing changed, when the user
// named no default for the type.
bool UnregisterAssociation(std::string_view extension);
// For "dwg" and "dxf" whose user default names this program: that default goes and the saved
// one comes back (none when none was saved). A default that names another program, or none,
// stays as it is, and `kept` tells which ("... is another program's handler and is kept"),
// empty when both were the program's. False, with the reason, when a file cannot be read or
// written; then nothing has changed.
bool RestoreAssociations(std::string* reason = nullptr, std::string* kept = nullptr);

// The same on the files of one change (which the caller applies).
std::string GetAssociation(const CAssociationFiles& files, std::string_view extension, std::string& progId,
                           std::string& description, std::string& mimeType);
bool RegisterAssociation(CAssociationFiles& files, std::string_view extension, std::string_view progId,
                         std::string_view description, std::string_view mimeType, std::string_view command,
                         int iconIndex, std::string& reason);
bool UnregisterAssociation(CAssociationFiles& files, std::string_view extension);

// When the pen-set files (".cps") have no handler, their type is registered (known already is
// kept as it is; nothing is written then). Part of Create association: MIME data is written by
// the association commands only, never by a start of the program.
bool RegisterPenSetFileType(CAssociationFiles& files, std::string& reason);

// What the association entry of the Option menu shows: true ("Restore association") when
// the program's own path occurs in the open command of ".dwg" after its first character
// (without regard to case), false ("Create association") otherwise.
bool IsProgramAssociated(std::string_view programPath);

// The outcome of a menu command: whether it succeeded, the language key and English text of
// its message, and on failure the file and the system's reason.
struct AssociationOutcome {
    bool succeeded = false;
    const char* textKey = "";
    const char* englishText = "";
    std::string reason;
    // On success, what was left as it was (a handler of another program): see RestoreAssociations.
    std::string kept;

    // The message in the user's language, the reason on a line of its own.
    std::string Message() const;
};

// Create association: for "dwg" and "dxf" the current handler is saved under "OldFileType"
// (unless it is the program's own already, so the user's real previous handler is kept) and
// the program, started as `programPath`, becomes the handler; the pen-set files become a type
// the desktop knows. Wholly or not at all.
AssociationOutcome RunCreateAssociation(const std::string& programPath);
// Restore association: RestoreAssociations with its message.
AssociationOutcome RunRestoreAssociation();

} // namespace tracemill

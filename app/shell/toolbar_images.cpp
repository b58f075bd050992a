/*
 * LoadToolbar cuts a horizontal strip into equal images, appends them, and gives consecutive
 * indices to the nonzero command ids in order. The icon getters look ids up through that map.
 * DrawMainToolbarStrip paints one icon per main toolbar entry other than Command::None, and
 * GetMainToolbarCommands lists the same layout as ids.
 */
#include "app/shell/toolbar_images.h"

#include <QPainter>
#include <QPixmap>

#include "app/shell/command_table.h"
#include "app/shell/shell_icons.h"

namespace tracemill {

bool CToolbarImages::LoadToolbar(const QImage& strip, QSize imageSize, std::span<const int> commandIds) {
    if (strip.isNull() || imageSize.isEmpty()) return false;
    // Every strip must have the size of the first until ReleaseAll, and a different size is
    // refused with nothing changed.
    if (imageSize_.isValid() && imageSize_ != imageSize) return false;
    imageSize_ = imageSize;
    const int first = int(images_.size());
    // A trailing part narrower than one image is dropped, so a 100-pixel strip of 16-pixel images
    // gives 6.
    for (int x = 0; x + imageSize.width() <= strip.width(); x += imageSize.width())
        images_.push_back(strip.copy(x, 0, imageSize.width(), imageSize.height()));
    int index = first;
    for (int id : commandIds) {
        if (id == 0) continue;
        // A command on two toolbars keeps the image of the first.
        indexOfCommand_.emplace(id, index);
        ++index;
    }
    return true;
}

void CToolbarImages::ReleaseAll() {
    imageSize_ = QSize();
    images_.clear();
    indexOfCommand_.clear();
}

int CToolbarImages::GetImageIndex(int commandId) const {
    const auto found = indexOfCommand_.find(commandId);
    // An id whose index lies past the images, as when ids outnumber them, gives -1.
    return found == indexOfCommand_.end() || found->second >= int(images_.size()) ? -1 : found->second;
}

QIcon CToolbarImages::GetIcon(int commandId) const {
    const int index = GetImageIndex(commandId);
    return index < 0 ? QIcon() : QIcon(QPixmap::fromImage(images_[size_t(index)]));
}

std::span<const int> GetMainToolbarCommands() {
    static const std::vector<int> ids = [] {
        std::vector<int> list;
        for (Command command : GetMainToolbarLayout()) list.push_back(int(command));
        return list;
    }();
    return ids;
}

QImage DrawMainToolbarStrip(QSize imageSize) {
    std::vector<ShellIcon> icons;
    for (Command command : GetMainToolbarLayout()) {
        if (command == Command::None) continue;
        const CommandRow* row = FindCommandRow(command);
        // A command without a row or icon gets the application picture, which keeps later images
        // in place.
        icons.push_back(row && row->icon ? *row->icon : ShellIcon::Application);
    }
    QImage strip(imageSize.width() * int(icons.size()), imageSize.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    int x = 0;
    for (ShellIcon icon : icons) {
        painter.drawPixmap(x, 0, GetShellIcon(icon).pixmap(imageSize));
        x += imageSize.width();
    }
    return strip;
}

} // namespace tracemill

#include "app/shell/toolbar_images.h"

#include <QPainter>
#include <QPixmap>

#include "app/shell/shell_icons.h"

namespace tracemill {

bool CToolbarImages::LoadToolbar(const QImage& strip, QSize imageSize, std::span<const int> commandIds) {
    if (strip.isNull() || imageSize.isEmpty()) return false;
    if (imageSize_.isValid() && imageSize_ != imageSize) return false;
    imageSize_ = imageSize;
    const int first = int(images_.size());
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
    return found == indexOfCommand_.end() || found->second >= int(images_.size()) ? -1 : found->second;
}

QIcon CToolbarImages::GetIcon(int commandId) const {
    const int index = GetImageIndex(commandId);
    return index < 0 ? QIcon() : QIcon(QPixmap::fromImage(images_[size_t(index)]));
}

namespace {

struct ToolbarButton {
    int commandId;
    ShellIcon icon;
};

constexpr ToolbarButton kMainToolbar[] = {
    {32783, ShellIcon::FileOpen},
    {32827, ShellIcon::CloseAll},
    {0, ShellIcon::Application},
    {32787, ShellIcon::ZoomOut},
    {32786, ShellIcon::ZoomIn},
    {32788, ShellIcon::ZoomWindow},
    {32789, ShellIcon::Pan},
    {32790, ShellIcon::ZoomPrevious},
    {32791, ShellIcon::ZoomExtents},
    {32809, ShellIcon::Redraw},
    {32804, ShellIcon::Orbit},
    {0, ShellIcon::Application},
    {32865, ShellIcon::FullScreen},
    {57671, ShellIcon::Help},
};

} // namespace

std::span<const int> GetMainToolbarCommands() {
    static const std::vector<int> ids = [] {
        std::vector<int> list;
        for (const ToolbarButton& button : kMainToolbar) list.push_back(button.commandId);
        return list;
    }();
    return ids;
}

QImage DrawMainToolbarStrip(QSize imageSize) {
    int count = 0;
    for (const ToolbarButton& button : kMainToolbar) count += button.commandId != 0;
    QImage strip(imageSize.width() * count, imageSize.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    int x = 0;
    for (const ToolbarButton& button : kMainToolbar) {
        if (button.commandId == 0) continue;
        painter.drawPixmap(x, 0, GetShellIcon(button.icon).pixmap(imageSize));
        x += imageSize.width();
    }
    return strip;
}

} // namespace tracemill

/*
 * Implements the status item as a tray icon, and the bar that makes the items. setIcon turns each
 * set of Images into a QIcon built from premultiplied pixmaps. It caches recent conversions, most
 * recent first, and matches them by object identity, so a badge picture given again is not
 * converted again. The tray is shown only once it has a non-null icon. The menu is a raw owned
 * pointer that also serves as the tray's context menu; a replaced menu is hidden and deleted later
 * on the event loop. makeStatusItem reports a missing tray host or missing widgets once per bar,
 * and still returns an item.
 */
#include "platform/qt/qt_status_item.h"

#include "platform/image_pixels.h"
#include "platform/qt/qt_application.h"
#include "platform/translations.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>

namespace vd::qt {

namespace {

QPixmap toPixmap(const Image& image) {
    const std::vector<std::uint8_t> rgba = premultipliedRgba(image);
    // The view borrows rgba without copying it, and its row stride of width * 4 treats the buffer
    // as tightly packed rows.
    const QImage view(rgba.data(), image.width(), image.height(), image.width() * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    // copy() gives the image its own pixels, because rgba is freed when this function returns.
    return QPixmap::fromImage(view.copy());
}

} // namespace

QtStatusItem::QtStatusItem(bool hasTray) {
    if (!hasTray)
        return;
    tray_ = std::make_unique<QSystemTrayIcon>();
    // A left click opens the menu as well; a right click opens it through Qt itself.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Trigger is the plain left click. menu_ is null until setMenu has run,
                         // so a click before that does nothing.
                         if (reason == QSystemTrayIcon::Trigger && menu_)
                             menu_->popup(QCursor::pos());
                     });
}

// The tray lets go of the menu before menu_ is deleted, so it never points at a freed menu; tray_
// itself goes afterwards, with the members.
QtStatusItem::~QtStatusItem() {
    if (tray_) {
        tray_->hide();
        tray_->setContextMenu(nullptr);
    }
    delete menu_;
}

void QtStatusItem::setTitle(const std::string& title) {
    // The poll sets the same title four times a second: the toolkit hears only of a new one.
    if (title == title_ && hasTitle_)
        return;
    title_ = title;
    hasTitle_ = true;
    if (tray_)
        tray_->setToolTip(QString::fromStdString(title));
}

void QtStatusItem::setIcon(const std::vector<Image>& representations) {
    ++iconChanges_;
    if (!tray_)
        return;
    const auto isSame = [&representations](const std::vector<Image>& other) {
        return std::ranges::equal(representations, other,
                                  [](const Image& a, const Image& b) { return a.isSameObject(b); });
    };
    // Nothing to do when the very same objects are shown and the tray is visible. An empty set
    // always goes on, and so does a tray that is still hidden.
    if (!representations.empty() && isSame(shownRepresentations_) && tray_->isVisible())
        return;
    auto kept =
        std::find_if(convertedIcons_.begin(), convertedIcons_.end(),
                     [&](const ConvertedIcon& converted) { return isSame(converted.representations); });
    if (kept == convertedIcons_.end()) {
        auto icon = std::make_shared<QIcon>();
        for (const Image& image : representations)
            icon->addPixmap(toPixmap(image));
        // A new conversion goes to the front. Once more than kConvertedIconsKept (16) are kept,
        // the least recently shown one at the back is dropped.
        convertedIcons_.push_front({representations, std::move(icon)});
        if (convertedIcons_.size() > kConvertedIconsKept)
            convertedIcons_.pop_back();
    } else if (kept != convertedIcons_.begin()) {
        // rotate moves the hit to the front and keeps the order of the rest, so the back stays the
        // least recently used.
        std::rotate(convertedIcons_.begin(), kept, std::next(kept));
    }
    const QIcon& icon = *convertedIcons_.front().icon;
    tray_->setIcon(icon);
    shownRepresentations_ = representations;
    // An icon with no pixmaps, as from an empty set, is null, and the tray stays as it was.
    if (!icon.isNull() && !tray_->isVisible())
        tray_->show();
}

std::vector<int> QtStatusItem::iconPixelSizes() const {
    std::vector<int> sizes;
    if (!tray_)
        return sizes;
    // Only widths are kept, since the pictures are taken as square; the sizes come from the icon
    // last given to the tray.
    for (const QSize& size : tray_->icon().availableSizes())
        sizes.push_back(size.width());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

void QtStatusItem::setMenu(std::unique_ptr<QMenu> menu) {
    QMenu* previous = menu_;
    menu_ = menu.release();
    if (tray_)
        tray_->setContextMenu(menu_);
    if (previous) {
        // It may be the menu whose choice is being handled right now.
        previous->hide();
        // deleteLater waits until control is back in the event loop, so a menu whose action
        // handler is still running is not freed under it.
        previous->deleteLater();
    }
}

QtStatusBar::QtStatusBar(HostReporter report) : report_(std::move(report)) {}

std::shared_ptr<StatusItem> QtStatusBar::makeStatusItem() {
    const bool hasWidgets = QtApplication::hasWidgets();
    if (!hasWidgets || !QSystemTrayIcon::isSystemTrayAvailable()) {
        // Only the first call reports, for example "no system tray is running"; later calls stay
        // silent. The item is made anyway, so it can dock once a tray host starts.
        if (!hasReported_ && report_)
            report_(hasWidgets
                        ? VD_UI_TEXT_NOOP("Console", "Status item: no system tray is running; the icon "
                                                     "appears when one starts")
                        : VD_UI_TEXT_NOOP("Console", "Status item: no widget support; the item has no icon "
                                                     "or menu"));
        hasReported_ = true;
    }
    return std::make_shared<QtStatusItem>(hasWidgets);
}

} // namespace vd::qt

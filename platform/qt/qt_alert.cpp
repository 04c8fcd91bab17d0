/*
 * Builds the alerts that QtAlerts offers: a hand-made text-input dialog, a message box and a bell.
 * Both dialogs return at once when the running application has no widgets. Otherwise they are
 * raised above other windows and run modally with exec.
 */
#include "platform/qt/qt_alert.h"

#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vd::qt {

namespace {

QMessageBox::Icon iconOf(AlertStyle style) {
    switch (style) {
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Warning:
        return QMessageBox::Warning;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    }
    // Reached only for a style value outside the listed cases.
    return QMessageBox::Information;
}

// Non-finite, zero or negative sizes become 0; otherwise rounds to nearest, so 220.6 gives 221.
int logicalPixels(double points) {
    return std::isfinite(points) && points > 0 ? static_cast<int>(std::lround(points)) : 0;
}

// Tray programs have no window of their own: the dialog comes up above the others.
void bringForward(QWidget& window) {
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

TextInputAlertResponse QtAlerts::runTextInput(const TextInputAlert& alert) {
    // With no button pressed and the text unchanged, this is what a program without widgets gets
    // back.
    TextInputAlertResponse response{std::nullopt, alert.text};
    if (!QtApplication::hasWidgets())
        return response;

    QDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(alert.messageText));
    auto* layout = new QVBoxLayout(&dialog);

    auto* heading = new QLabel(QString::fromStdString(alert.messageText), &dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* explanation = new QLabel(QString::fromStdString(alert.informativeText), &dialog);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* field = new QLineEdit(QString::fromStdString(alert.text), &dialog);
    field->setPlaceholderText(QString::fromStdString(alert.placeholder));
    field->setFixedSize(logicalPixels(alert.fieldWidth), logicalPixels(alert.fieldHeight));
    layout->addWidget(field);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    std::optional<std::size_t> pressed;
    // Rightmost first: the default button sits at the end of the row.
    for (std::size_t i = alert.buttons.size(); i-- > 0;) {
        auto* button = new QPushButton(QString::fromStdString(alert.buttons[i]), &dialog);
        // Only button 0 is default; the others are kept from becoming auto-default, so Enter in
        // the field presses button 0.
        if (i == 0) {
            button->setDefault(true);
            button->setAutoDefault(true);
        } else {
            button->setAutoDefault(false);
        }
        // Capturing by reference holds because exec returns before `dialog` and `pressed` leave
        // scope.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, i] {
            pressed = i;
            dialog.accept();
        });
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);

    bringForward(dialog);
    field->setFocus();
    field->selectAll();
    dialog.exec();

    // Closing the dialog without a button, such as by Escape, leaves `pressed` empty, yet the
    // field's text is still returned.
    response.button = pressed;
    response.text = field->text().toStdString();
    return response;
}

void QtAlerts::showMessage(const MessageAlert& alert) {
    if (!QtApplication::hasWidgets())
        return;
    // The message text serves as both window title and main text.
    QMessageBox box(iconOf(alert.style), QString::fromStdString(alert.messageText),
                    QString::fromStdString(alert.messageText), QMessageBox::Ok);
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    bringForward(box);
    box.exec();
}

void QtAlerts::beep() {
    QApplication::beep();
}

} // namespace vd::qt

// Modal dialogs built from the editor's templates.

#include "platform/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Resources.h"

namespace orbiline::platform {

namespace {

// a × b ÷ c rounded half away from zero, as Windows scales dialog units.
int scaled(int a, int b, int c) {
    // The product is taken in long long so that a × b cannot overflow int. For scaled(10, 7, 4),
    // 70 + 2 = 72 and 72 / 4 = 18, so 17.5 rounds up. For scaled(-10, 7, 4), -72 / 4 truncates to
    // -18.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // c must not be zero; every caller in this file passes 4 or 8.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Empty or unreadable resource data leaves the image null, and makeControl then keeps the
// template's size for the picture.
QPixmap bitmapResource(std::string_view name) {
    const std::span<const unsigned char> bytes = findResource(name, "BITMAP24");
    QImage picture;
    if (!bytes.empty()) picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    return QPixmap::fromImage(picture);
}

// Esc, the close box and Enter go to the procedure; only endDialog closes the dialog.
class TemplateDialog final : public QDialog {
public:
    explicit TemplateDialog(QWidget* owner) : QDialog(owner) {}
    std::function<void()> onCancel;
    std::function<void()> onEnter;

    // Esc and the reject slot land here without calling QDialog::reject, so the dialog stays open
    // unless the procedure ends it.
    void reject() override {
        if (onCancel) onCancel();
    }

protected:
    // Ignoring the event keeps the window open; closing is left to endDialog.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (onCancel) onCancel();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad modifier is masked out so that keypad Enter counts as plain Enter; any other
        // modifier sends the key to QDialog.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            if (onEnter) onEnter();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace

// Compares addresses only and never dereferences window. A handle whose widget no longer exists
// gives nullptr, at the cost of scanning every widget.
QWidget* widgetOf(WindowRef window) {
    if (window == nullptr) return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [window](const QWidget* widget) {
        return static_cast<WindowRef>(widget) == window;
    });
    return found != widgets.end() ? *found : nullptr;
}

QString qtText(std::string_view text) {
    // Passing the length means the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont templateFont(const DialogTemplate& form) {
    QFont font(qtText(form.fontFace));
    // A zero or negative template size still gives the font a usable size of 1 point.
    font.setPointSize(std::max(form.fontPointSize, 1));
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The advance of the 52 letters divided by 26 is twice the average width; adding 1 and halving
    // rounds it half up. For 390 pixels, 390 / 26 = 15 and (15 + 1) / 2 = 8, so 7.5 becomes 8. The
    // minimum of 1 keeps scaling from collapsing to zero.
    characterWidth_ = std::max((letters / 26 + 1) / 2, 1);
    characterHeight_ = std::max(metrics.height(), 1);
}

// Horizontal units are quarters of the character width and vertical units eighths of its height.
// With a width of 7, x = 10 gives scaled(10, 7, 4) = 18 pixels.
QRect DialogUnits::pixels(const DialogRect& rect) const {
    return {scaled(rect.x, characterWidth_, 4), scaled(rect.y, characterHeight_, 8),
            scaled(rect.width, characterWidth_, 4), scaled(rect.height, characterHeight_, 8)};
}

QSize DialogUnits::pixels(int width, int height) const {
    return {scaled(width, characterWidth_, 4), scaled(height, characterHeight_, 8)};
}

TemplateControls::TemplateControls(const DialogTemplate& form, QWidget& container, QWidget& window,
                                   DialogProcedure& procedure)
    : window_(window), procedure_(procedure), font_(templateFont(form)), units_(font_) {
    // The font is set before the children are made, so they inherit it.
    container.setFont(font_);
    size_ = units_.pixels(form.width, form.height);
    std::vector<QWidget*> frames;
    for (const ControlTemplate& entry : form.controls) {
        QWidget* made = makeControl(entry, container);
        made->setObjectName(QStringLiteral("control-%1").arg(entry.id));
        // Pictures are placed in makeControl, because their size comes from the bitmap; setting
        // the geometry here would undo that.
        if (entry.kind != ControlKind::staticPicture) made->setGeometry(units_.pixels(entry.rect));
        if (entry.disabled) made->setEnabled(false);
        if (entry.kind == ControlKind::groupBox) frames.push_back(made);
        // Controls with unnamedId exist but cannot be reached by id. For a repeated id, emplace
        // keeps the first control.
        if (entry.id != unnamedId) controls_.emplace(entry.id, made);
    }
    // Frames lie under the controls they surround.
    for (QWidget* frame : frames) frame->lower();
}

// Every widget is parented to the container, so Qt deletes it with the container. Each notifying
// kind captures its id by value in the signal's lambda.
QWidget* TemplateControls::makeControl(const ControlTemplate& entry, QWidget& container) {
    const QString text = qtText(entry.text);
    const int id = entry.id;
    switch (entry.kind) {
    case ControlKind::defaultPushButton:
    case ControlKind::pushButton: {
        auto* button = new QPushButton(text, &container);
        button->setAutoDefault(true);
        if (entry.kind == ControlKind::defaultPushButton) {
            button->setDefault(true);
            // With several default buttons, the last one made is the one remembered for Enter.
            defaultButton_ = button;
        }
        connect(button, &QPushButton::clicked, this, [this, id] { notify(id, ControlNotification::clicked); });
        return button;
    }
    case ControlKind::checkBox: {
        auto* box = new QCheckBox(text, &container);
        // clicked is not emitted by setChecked, so only the user's clicks reach the procedure.
        connect(box, &QCheckBox::clicked, this, [this, id] { notify(id, ControlNotification::clicked); });
        return box;
    }
    case ControlKind::edit: {
        auto* edit = new QLineEdit(text, &container);
        if (entry.digitsOnly) {
            // The pattern accepts the empty text as well as digits. The validator is parented to
            // the edit and goes with it.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        // textChanged also fires for text set through setItemText, which relies on it.
        connect(edit, &QLineEdit::textChanged, this, [this, id] { notify(id, ControlNotification::textChanged); });
        // Only edits install the filter, so only they report lostFocus.
        edit->installEventFilter(this);
        return edit;
    }
    case ControlKind::trackbar: {
        auto* slider = new QSlider(Qt::Horizontal, &container);
        connect(slider, &QSlider::valueChanged, this, [this, id](int position) {
            // Changes made by setTrackbarRange or setTrackbarPosition, and any change after
            // endDialog, do not reach the procedure.
            if (!settingTrackbar_ && !ended_) procedure_.trackbarMoved(*this, id, position);
        });
        return slider;
    }
    case ControlKind::groupBox:
        return new QGroupBox(text, &container);
    case ControlKind::staticPicture: {
        auto* picture = new QLabel(&container);
        // For a picture, the template's text names the BITMAP24 resource.
        const QPixmap pixmap = bitmapResource(entry.text);
        picture->setPixmap(pixmap);
        const QRect at = units_.pixels(entry.rect);
        picture->setGeometry(QRect(at.topLeft(), pixmap.isNull() ? at.size() : pixmap.size()));
        return picture;
    }
    // Static text leaves the switch and is built as the label below.
    case ControlKind::staticText:
        break;
    }
    auto* label = new QLabel(text, &container);
    // Plain text keeps markup in template strings from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget* TemplateControls::control(int id) const {
    const auto found = controls_.find(id);
    // nullptr for an unknown id; every setter below then does nothing, and every getter returns an
    // empty text, false or 0.
    return found != controls_.end() ? found->second : nullptr;
}

void TemplateControls::notify(int id, ControlNotification notification) {
    // After endDialog, commands are dropped, including those raised while the dialog is torn down.
    if (!ended_) procedure_.command(*this, id, notification);
}

bool TemplateControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (const auto& [id, widget] : controls_) {
            if (widget == watched) notify(id, ControlNotification::lostFocus);
        }
    }
    // Returning false lets the edit still receive the event.
    return false;
}

void TemplateControls::setItemText(int id, std::string_view text) {
    QWidget* widget = control(id);
    const QString value = qtText(text);
    // QLineEdit is tested first. QCheckBox and QPushButton both match QAbstractButton.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // An edit reports every setting of its text, also one that changes nothing.
        if (edit->text() == value) {
            // QLineEdit emits textChanged only when the text differs, so an unchanged text is
            // reported here by hand.
            notify(id, ControlNotification::textChanged);
        } else {
            edit->setText(value);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    }
}

std::string TemplateControls::itemText(int id) const {
    const QWidget* widget = control(id);
    QString value;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        value = edit->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        value = button->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        value = label->text();
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        value = box->title();
    }
    // An unknown id or a control without text, such as a slider, gives an empty string.
    return value.toStdString();
}

void TemplateControls::enableItem(int id, bool enabled) {
    if (QWidget* widget = control(id)) widget->setEnabled(enabled);
}

bool TemplateControls::isItemEnabled(int id) const {
    const QWidget* widget = control(id);
    return widget != nullptr && !widget->testAttribute(Qt::WA_Disabled);
}

void TemplateControls::setChecked(int id, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(control(id))) box->setChecked(checked);
}

bool TemplateControls::isChecked(int id) const {
    const auto* box = qobject_cast<const QCheckBox*>(control(id));
    return box != nullptr && box->isChecked();
}

void TemplateControls::setTrackbarRange(int id, int minimum, int maximum, int lineSize,
                                        int pageSize) {
    auto* slider = qobject_cast<QSlider*>(control(id));
    if (slider == nullptr) return;
    // The flag also covers the valueChanged that setRange emits when it clamps the current value.
    settingTrackbar_ = true;
    slider->setRange(minimum, maximum);
    slider->setSingleStep(lineSize);
    slider->setPageStep(pageSize);
    settingTrackbar_ = false;
}

void TemplateControls::setTrackbarPosition(int id, int position) {
    auto* slider = qobject_cast<QSlider*>(control(id));
    if (slider == nullptr) return;
    settingTrackbar_ = true;
    slider->setValue(position);
    settingTrackbar_ = false;
}

int TemplateControls::trackbarPosition(int id) const {
    const auto* slider = qobject_cast<const QSlider*>(control(id));
    return slider != nullptr ? slider->value() : 0;
}

void TemplateControls::setItemFont(int id, int weight, double heightScale) {
    QWidget* widget = control(id);
    if (widget == nullptr) return;
    QFont font = font_;
    // The weight is clamped to Qt's range of 1 to 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    // The scale applies to the template font, not to the widget's current font, so repeated calls
    // do not compound: 9 points × 1.5 is always 13.5. A scale of zero or less keeps the template
    // size.
    if (heightScale > 0) font.setPointSizeF(font_.pointSizeF() * heightScale);
    widget->setFont(font);
}

void TemplateControls::setFocus(int id) {
    if (QWidget* widget = control(id)) widget->setFocus(Qt::OtherFocusReason);
}

void TemplateControls::endDialog(int result) {
    // Only the first call counts: its result is kept, and later calls do nothing.
    if (ended_) return;
    ended_ = true;
    if (onEnd) onEnd(result);
}

// Returns the value given to endDialog, or -1 when the dialog ends without the procedure ending
// it.
int runTemplateDialog(const DialogTemplate& form, DialogProcedure& procedure, QWidget* owner) {
    auto dialog = std::make_unique<TemplateDialog>(owner);
    // The owner may take the dialog with it when it goes while the dialog runs.
    const QPointer<QDialog> alive(dialog.get());
    // CustomizeWindowHint leaves only the title bar, plus the close and system-menu buttons when
    // the template asks for them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form.closeBox) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    dialog->setWindowFlags(flags);
    dialog->setWindowTitle(qtText(form.title));
    dialog->setObjectName(qtText(form.name));

    int result = -1;
    bool ended = false;
    // The dialog is both the container and the window.
    TemplateControls controls(form, *dialog, *dialog, procedure);
    dialog->setFixedSize(controls.size());
    // onEnd is set before initDialog, so the procedure may end the dialog during initDialog; ended
    // then skips exec.
    controls.onEnd = [&](int value) {
        result = value;
        ended = true;
        // alive is null once the owner has deleted the dialog, and done is then skipped.
        if (alive) alive->done(value);
    };
    dialog->onCancel = [&controls] { controls.notify(cancelId, ControlNotification::clicked); };
    // Enter clicks the focused push button, otherwise the default button, and reports okId only
    // when there is neither.
    dialog->onEnter = [&controls, &dialog] {
        auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
        if (focused == nullptr) focused = qobject_cast<QPushButton*>(controls.defaultButton());
        if (focused != nullptr) {
            focused->click();
        } else {
            controls.notify(okId, ControlNotification::clicked);
        }
    };
    procedure.initDialog(controls);
    if (!ended && alive) {
        dialog->exec();
    }
    // If the dialog ended some other way, this sets ended_ and records -1, so no late signal
    // reaches the procedure.
    controls.endDialog(result);
    // A dialog already deleted by its owner is released, not deleted again.
    if (!alive) static_cast<void>(dialog.release());
    return result;
}

}  // namespace orbiline::platform

#pragma once

// Dialogs built from the editor's templates. Internal to the window layer.

#include <QFont>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>

#include "platform/ResourceTemplates.h"
#include "platform/UserInterface.h"

namespace orbiline::platform {

// The widget a window reference names, when it is one of the application's widgets.
QWidget* widgetOf(WindowRef window);

QString qtText(std::string_view text);

QFont templateFont(const DialogTemplate& form);

// Dialog units of a font: a quarter of its average character width across, an eighth of its
// height down, with the average taken over the Latin letters and rounded, as Windows does.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect pixels(const DialogRect& rect) const;
    QSize pixels(int width, int height) const;
    int characterWidth() const { return characterWidth_; }
    int characterHeight() const { return characterHeight_; }

private:
    int characterWidth_ = 0;
    int characterHeight_ = 0;
};

// A template's controls built into a container, as its procedure sees them. Every control is
// named "control-<id>" so that tests can find it.
class TemplateControls final : public QObject, public DialogWindow {
public:
    TemplateControls(const DialogTemplate& form, QWidget& container, QWidget& window,
                     DialogProcedure& procedure);

    WindowRef window() const override { return &window_; }
    void setItemText(int id, std::string_view text) override;
    std::string itemText(int id) const override;
    void enableItem(int id, bool enabled) override;
    bool isItemEnabled(int id) const override;
    void setChecked(int id, bool checked) override;
    bool isChecked(int id) const override;
    void setTrackbarRange(int id, int minimum, int maximum, int lineSize, int pageSize) override;
    void setTrackbarPosition(int id, int position) override;
    int trackbarPosition(int id) const override;
    void setItemFont(int id, int weight, double heightScale) override;
    void setFocus(int id) override;
    void endDialog(int result) override;

    // Tells the procedure, unless the dialog has ended.
    void notify(int id, ControlNotification notification);
    // The default push button, or null.
    QWidget* defaultButton() const { return defaultButton_; }
    QSize size() const { return size_; }

    std::function<void(int)> onEnd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control(int id) const;
    QWidget* makeControl(const ControlTemplate& entry, QWidget& container);

    QWidget& window_;
    DialogProcedure& procedure_;
    QFont font_;
    DialogUnits units_;
    QSize size_;
    std::map<int, QWidget*> controls_;
    QWidget* defaultButton_ = nullptr;
    bool ended_ = false;
    bool settingTrackbar_ = false;
};

int runTemplateDialog(const DialogTemplate& form, DialogProcedure& procedure, QWidget* owner);

}  // namespace orbiline::platform

/*
 * Installs, once, a factory that Qt's accessibility asks for an interface per object by class
 * name. Three window classes are reported with the Window role, and PictureBox gets its own
 * interface. For anything else, returning null lets Qt use its default.
 */
#include "ui/desktop/accessibility.h"

#include <QAccessibleWidget>

#include "ui/widgets/picture_box.h"

namespace {

// A PictureBox as a screen reader sees it: a plain label reads its text;
// one made acting is pressed through its action, and a toggle tells its
// pressed state.
class PictureBoxAccessible : public QAccessibleWidget {
  public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box) {}

    QAccessible::Role role() const override {
        const QAccessible::Role acting = box()->actingRole();
        // A box given an acting role reports it; otherwise it is a graphic when it shows a picture
        // and static text when not.
        if (acting != QAccessible::NoRole) return acting;
        return box()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override {
        // Without an accessible name, the box's own text serves as its name.
        if (t == QAccessible::Name && box()->accessibleName().isEmpty()) return box()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (box()->isToggle()) {
            s.checkable = true;
            s.checked = box()->pressedState();
            // For a toggle, pressed mirrors checked so that both report the same state.
            s.pressed = box()->pressedState();
        }
        return s;
    }

    QStringList actionNames() const override {
        if (box()->actingRole() == QAccessible::NoRole) return {};
        return {box()->isToggle() ? toggleAction() : pressAction()};
    }

    void doAction(const QString& name) override {
        // Only the one action advertised is carried out; a box without an acting role advertises
        // none and ignores every request.
        if (!actionNames().contains(name)) return;
        box()->press();
    }

  private:
    PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
};

QAccessibleInterface* programWidgets(const QString& className, QObject* object) {
    // Qt also asks the factory about objects that are not widgets, and those get the default.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("MainWindow") || className == QLatin1String("DetailWindow") ||
        className == QLatin1String("StatisticsWindow"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("PictureBox"))
        return new PictureBoxAccessible(static_cast<PictureBox*>(widget));
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    // The static flag keeps a second call from installing the factory again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(programWidgets);
}

/*
 * Lets a QLabel act as a link that the keyboard and a screen reader can reach. The constructor
 * installs, once per process, an accessibility factory that wraps each LinkLabel in
 * LinkLabelAccessible, which reports a Link role, the label's text, a linked state and a press
 * action. Return, Enter, Space and that press action all go through Activate, which emits
 * activated.
 */
#include "ui/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <mutex>

namespace quillmark::ui {
namespace {

class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        const QString address = static_cast<const LinkLabel*>(widget())->text();
        // Both name and value give the label's text, so a screen reader reads the address.
        if (kind == QAccessible::Name || kind == QAccessible::Value) return address;
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            static_cast<LinkLabel*>(widget())->Activate();
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction()) return {QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

QAccessibleInterface* LinkLabelInterface(const QString& /*className*/, QObject* object) {
    // Other objects get nullptr, leaving them to the other factories.
    if (auto* label = qobject_cast<LinkLabel*>(object)) return new LinkLabelAccessible(label);
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // call_once keeps the factory from being installed again for each later label.
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(LinkLabelInterface); });
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::Activate() { emit activated(); }

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key's repeats are accepted but open nothing, so one press opens once.
            if (!event->isAutoRepeat()) Activate();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // Shows where the keyboard is, as a focused link does.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace quillmark::ui

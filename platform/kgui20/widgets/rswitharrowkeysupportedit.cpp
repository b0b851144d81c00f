/*
 * A line edit with an optional button that clears the text, and with the Down key leading into a
 * target widget such as a result list. The button exists only while it is switched on and is
 * visible only while there is text.
 */
#include "kgui20/widgets/rswitharrowkeysupportedit.h"
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QToolButton>

rsWithArrowKeySupportEdit::rsWithArrowKeySupportEdit(QWidget* parent) : QLineEdit(parent) {}

void rsWithArrowKeySupportEdit::setHasDeleteButton(bool on)
{
    // Repeating the present state must not create a second button.
    if (on == hasDeleteButton())
        return;
    if (!on) {
        // This also ends the textChanged connection below, as the button is its context object.
        delete m_deleteButton;
        m_deleteButton = nullptr;
        return;
    }
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("DeleteButton"));
    m_deleteButton->setText(QStringLiteral("×"));
    m_deleteButton->setToolTip(QStringLiteral("Suchbegriff löschen"));
    m_deleteButton->setCursor(Qt::ArrowCursor);
    m_deleteButton->setAutoRaise(true);
    // textChanged reports changes only, so text that is already there is considered here.
    m_deleteButton->setVisible(!text().isEmpty());
    connect(m_deleteButton, &QToolButton::clicked, this, [this] {
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::textChanged, m_deleteButton, [this](const QString& t) { m_deleteButton->setVisible(!t.isEmpty()); });
}

void rsWithArrowKeySupportEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && m_target) {
        m_target->setFocus(Qt::TabFocusReason);
        if (auto* view = qobject_cast<QAbstractItemView*>(m_target.data())) {
            // An existing current entry is kept; otherwise the first row is chosen, if there is
            // one.
            if (!view->currentIndex().isValid() && view->model() && view->model()->rowCount() > 0)
                view->setCurrentIndex(view->model()->index(0, 0));
        }
        // The key is used up by the change of focus, so it does not also move the cursor in this
        // edit.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

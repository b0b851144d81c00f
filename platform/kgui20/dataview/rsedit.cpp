#include "kgui20/dataview/rsedit.h"
#include "kcore20/data/datenbase.h"
#include <QAbstractItemView>
#include <QStandardItemModel>

rsEdit::rsEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_data && !m_var.isEmpty())
            m_data->setValue(m_var, DatenTyp(text));
        emit dataChanged(text);
    });
}

void rsEdit::setVariable(DatenBase* data, const QString& name)
{
    m_data = data;
    m_var = name;
    updateFromData();
}

void rsEdit::updateFromData()
{
    if (!m_data || m_var.isEmpty())
        return;
    const QString v = m_data->getValue(m_var).getText();
    if (v != text()) {
        const QSignalBlocker block(this);
        setText(v);
    }
}

rsWhisperCompleter::rsWhisperCompleter(const rsWhisperList& list, QObject* parent)
    : QCompleter(parent), m_list(list), m_model(new QStandardItemModel(this))
{
    for (const rsWhisperList::Item& i : list.items())
        m_model->appendRow(new QStandardItem(QString(i.text).replace(QLatin1Char('\t'), QStringLiteral("  —  "))));
    setModel(m_model);
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    connect(this, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void rsWhisperCompleter::choose(int i)
{
    const QVector<rsWhisperList::Item> items = m_list.items();
    if (i < 0 || i >= items.size())
        return;
    const QString entry = items[i].text;
    emit entryCompleted(entry.section(QLatin1Char('\t'), 0, 0), entry);
}

rsFormattedEdit::rsFormattedEdit(QWidget* parent) : rsEdit(parent) {}

void rsFormattedEdit::setWhisperListBox(const rsWhisperList& list, const QString&, bool open)
{
    remWhisperListBox();
    m_completer = new rsWhisperCompleter(list, this);
    setCompleter(m_completer);
    emit completerSetted();
    if (open)
        showWhisperListBox();
}

void rsFormattedEdit::remWhisperListBox()
{
    m_open = false;
    // The line edit deletes a completer of its own when it is taken off; one it does not own
    // goes later.
    QPointer<rsWhisperCompleter> completer = m_completer;
    m_completer = nullptr;
    if (completer) {
        completer->popup()->hide();
        setCompleter(nullptr);
        if (completer)
            completer->deleteLater();
    }
}

rsWhisperList rsFormattedEdit::whisperList() const { return m_completer ? m_completer->list() : rsWhisperList(); }

void rsFormattedEdit::showWhisperListBox()
{
    if (!m_completer)
        return;
    m_open = true;
    ++m_opens;
    if (isVisible())
        m_completer->complete();
}

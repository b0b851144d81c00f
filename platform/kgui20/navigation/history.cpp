#include "kgui20/navigation/history.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace QOR {
namespace {

const int kMaxEntries = 20;

class History : public HistoryInterface
{
public:
    explicit History(QWidget* parent) : HistoryInterface(parent)
    {
        setObjectName(QStringLiteral("rsHistory"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_back = new QToolButton(this);
        m_back->setArrowType(Qt::LeftArrow);
        m_back->setToolTip(QStringLiteral("Zurück"));
        m_forward = new QToolButton(this);
        m_forward->setArrowType(Qt::RightArrow);
        m_forward->setToolTip(QStringLiteral("Vor"));
        m_list = new QComboBox(this);
        layout->addWidget(m_back);
        layout->addWidget(m_forward);
        layout->addWidget(m_list, 1);
        connect(m_back, &QToolButton::clicked, this, [this] { go(m_current + 1); });
        connect(m_forward, &QToolButton::clicked, this, [this] { go(m_current - 1); });
        connect(m_list, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { go(i); });
        updateHistory();
    }

    void updateHistory() override
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const Entry& e : m_entries)
            m_list->addItem(e.caption.isEmpty() ? e.path : e.caption, e.path);
        m_list->setCurrentIndex(m_entries.isEmpty() ? -1 : m_current);
        m_back->setEnabled(m_current + 1 < m_entries.size());
        m_forward->setEnabled(m_current > 0);
        m_list->setEnabled(!m_entries.isEmpty());
    }

    void addEntry(const QString& path, const QString& caption) override
    {
        if (path.isEmpty())
            return;
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).path == path) {
                m_entries.removeAt(i);
                break;
            }
        m_entries.prepend(Entry{path, caption});
        while (m_entries.size() > kMaxEntries)
            m_entries.removeLast();
        m_current = 0;
        updateHistory();
    }

    QStringList paths() const override
    {
        QStringList result;
        for (const Entry& e : m_entries)
            result << e.path;
        return result;
    }

private:
    struct Entry
    {
        QString path;
        QString caption;
    };

    void go(int index)
    {
        if (index < 0 || index >= m_entries.size())
            return;
        m_current = index;
        updateHistory();
        emit entryActivated(m_entries.at(index).path);
    }

    QList<Entry> m_entries;   // newest first
    int m_current = 0;
    QToolButton* m_back;
    QToolButton* m_forward;
    QComboBox* m_list;
};

QPointer<HistoryInterface>& current()
{
    static QPointer<HistoryInterface> h;
    return h;
}

} // namespace

HistoryInterface* HistoryFactory::getHistory(QWidget* parent)
{
    if (!current() && parent)
        current() = new History(parent);
    return current();
}

} // namespace QOR

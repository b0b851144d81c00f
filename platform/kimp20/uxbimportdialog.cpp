#include "uxbimportdialog.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/parser/replacedefbase.h"
#include "qorservices512/interaction.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

UxbImportDialog::UxbImportDialog(QWidget* parent, QMap<QString, DIFFDATA>* rows, const QString& otherSide, bool chooseRows,
                                 bool editable)
    : QOR::Dialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("UxbImportDialog"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* hint = new QLabel(chooseRows ? QStringLiteral("Wählen Sie die Angaben aus, die übernommen werden sollen.")
                                       : QStringLiteral("Diese Angaben unterscheiden sich."),
                            content);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_table = new QTableWidget(content);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Angabe"), otherSide, rs_replaceMacroText(rs_translate(QStringLiteral("PROGNAMEJAHR")))});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    if (m_rows) {
        m_table->setRowCount(m_rows->size());
        int r = 0;
        for (auto it = m_rows->cbegin(); it != m_rows->cend(); ++it, ++r) {
            // Values are shown as plain text, whatever markup they hold.
            auto* label = new QTableWidgetItem(it.value().label);
            label->setData(Qt::UserRole, it.key());
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (editable)
                flags |= Qt::ItemIsUserCheckable;
            label->setFlags(flags);
            label->setCheckState(chooseRows ? Qt::Unchecked : Qt::Checked);
            m_table->setItem(r, 0, label);
            m_table->setItem(r, 1, new QTableWidgetItem(it.value().wert1));
            m_table->setItem(r, 2, new QTableWidgetItem(it.value().wert2));
        }
    }
    m_table->resizeColumnsToContents();
    column->addWidget(m_table, 1);
    setContent(content);
    setButtons(QOR::DialogButton::OkCancel);
    if (QPushButton* ok = button(QOR::DialogButton::Ok))
        ok->setText(QStringLiteral("Übernehmen"));
    if (QPushButton* cancel = button(QOR::DialogButton::Cancel))
        cancel->setText(QStringLiteral("Abbrechen"));
    resize(640, 420);
}

int UxbImportDialog::exec() { return QorServices::execDialog(this); }

void UxbImportDialog::accept()
{
    m_anzahl = 0;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem* item = m_table->item(r, 0);
        const QString tag = item->data(Qt::UserRole).toString();
        const bool chosen = item->checkState() == Qt::Checked;
        if (m_rows && m_rows->contains(tag))
            (*m_rows)[tag].checkState = chosen ? 2 : 0;
        if (chosen)
            ++m_anzahl;
    }
    QOR::Dialog::accept();
}

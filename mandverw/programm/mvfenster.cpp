/*
 * Shows the clients on the left and the chosen client's master data and cases on the right, and
 * hands a case over to the tax program. The store supplies and saves the data, while the link
 * carries the hand-over and reports back by signals that update the table and the status line.
 * m_mandant names the client in the form, m_dirty marks unsaved edits and m_loading silences the
 * change handlers while code fills the widgets. Actions that would move away from the form's edits
 * ask leaveClient first and stop when it answers false.
 */
#include "mvfenster.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// Turns a stored ISO date into the German form, "2020-05-31" into "31.05.2020". Text that is no
// valid ISO date, including empty text, comes back unchanged, so nothing stored is hidden from the
// user.
QString shownDate(const QString& iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}
} // namespace

MvFenster::MvFenster(MvStore& store, QWidget* parent) : QMainWindow(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("Mandantenverwaltung"));
    m_link = new MvLink(this, store.folder(), this);

    auto* split = new QSplitter(this);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Mandanten")));
    m_clients = new QListWidget;
    leftLayout->addWidget(m_clients, 1);
    auto* newClientButton = new QPushButton(QStringLiteral("Neuer Mandant"));
    leftLayout->addWidget(newClientButton);
    split->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    auto* data = new QGroupBox(QStringLiteral("Stammdaten"));
    auto* form = new QFormLayout;
    // The form is built from the store's column list, and m_fields is keyed by column name.
    // showClient and saveClient walk that map, so a new text column needs no change in them; the
    // check box is handled by name in each of these places.
    for (const MvStore::Column& c : MvStore::clientColumns()) {
        const QString name = QLatin1String(c.name);
        if (name == QLatin1String("mv1_kontaktuebernahme")) {
            m_contact = new QCheckBox(QString::fromUtf8(c.label));
            form->addRow(QString(), m_contact);
            // toggled also fires when showClient sets the box, unlike textEdited below, which
            // reports typing only. While loading, the expression keeps m_dirty as it was;
            // otherwise it becomes true.
            connect(m_contact, &QCheckBox::toggled, this, [this] { m_dirty = !m_loading || m_dirty; });
            continue;
        }
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        if (name == QLatin1String("Geburtsdatum"))
            edit->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        m_fields.insert(name, edit);
        form->addRow(QString::fromUtf8(c.label) + QLatin1Char(':'), edit);
        connect(edit, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    }
    auto* formHost = new QWidget;
    formHost->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(formHost);
    scroll->setWidgetResizable(true);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(scroll);
    auto* saveButton = new QPushButton(QStringLiteral("Mandant speichern"));
    dataLayout->addWidget(saveButton, 0, Qt::AlignRight);
    rightLayout->addWidget(data, 3);

    auto* casesBox = new QGroupBox(QStringLiteral("Fälle"));
    auto* casesLayout = new QVBoxLayout(casesBox);
    m_cases = new QTableWidget(0, 8);
    m_cases->setHorizontalHeaderLabels({QStringLiteral("Fall"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahr"),
                                        QStringLiteral("Unterlagen"), QStringLiteral("Frist"), QStringLiteral("Erstellt"),
                                        QStringLiteral("Eingereicht"), QStringLiteral("Gespeichert")});
    m_cases->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_cases->verticalHeader()->hide();
    m_cases->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_cases->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place: dates are changed in their dialog, and a double click is
    // used to start editing the case.
    m_cases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must follow the call for all columns above, which would otherwise set the title column back
    // to its content width.
    m_cases->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    casesLayout->addWidget(m_cases);
    auto* buttons = new QHBoxLayout;
    auto* newCaseButton = new QPushButton(QStringLiteral("Neuer Fall"));
    auto* datesButton = new QPushButton(QStringLiteral("Bearbeitungsdaten …"));
    m_edit = new QPushButton(QStringLiteral("Fall bearbeiten"));
    buttons->addWidget(newCaseButton);
    buttons->addWidget(datesButton);
    buttons->addStretch();
    buttons->addWidget(m_edit);
    casesLayout->addLayout(buttons);
    rightLayout->addWidget(casesBox, 2);
    split->addWidget(right);
    // Only the right side grows with the window; the client list keeps its width.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 840});
    setCentralWidget(split);
    resize(1100, 760);

    connect(newClientButton, &QPushButton::clicked, this, &MvFenster::newClient);
    connect(saveButton, &QPushButton::clicked, this, &MvFenster::saveClient);
    connect(newCaseButton, &QPushButton::clicked, this, &MvFenster::newCase);
    connect(datesButton, &QPushButton::clicked, this, &MvFenster::editDates);
    connect(m_edit, &QPushButton::clicked, this, &MvFenster::startEditing);
    connect(m_cases, &QTableWidget::cellDoubleClicked, this, &MvFenster::startEditing);
    connect(m_clients, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list is also rebuilt by code, which must not load a client or ask about edits. Row
        // -1 means that no entry is current.
        if (m_loading || row < 0)
            return;
        // The number is read before leaveClient, because saving there rebuilds the list and
        // deletes its items.
        const int nr = m_clients->item(row)->data(Qt::UserRole).toInt();
        if (nr == m_mandant)
            return;
        if (!leaveClient()) {
            // The list has already moved on to the new row. Rebuilding it with the old number puts
            // the selection back on the client whose edits are still in the form.
            reloadClients(m_mandant);
            return;
        }
        showClient(nr);
    });
    connect(m_link, &MvLink::progress, this, &MvFenster::status);
    connect(m_link, &MvLink::handedOver, this, [this](bool ok, const QString& text) {
        // startEditing disabled the button; it is enabled again on success and failure alike, so a
        // failed hand-over can be repeated.
        m_edit->setEnabled(true);
        status(text);
        if (!ok)
            QMessageBox::warning(this, QStringLiteral("Fall bearbeiten"), text);
    });
    connect(m_link, &MvLink::caseSaved, this, [this](int mandant, int fall) {
        m_store.markSaved(mandant, fall, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        // The store is updated for any client, but the table is reloaded only when it shows this
        // one. The reload moves the selection to the first row.
        if (mandant == m_mandant)
            reloadCases();
        status(QStringLiteral("Der Fall %1 des Mandanten %2 wurde im Steuerprogramm gespeichert.").arg(fall).arg(mandant));
    });
    connect(m_link, &MvLink::userReturned, this, [this](int mandant, int) {
        // showNormal brings the window back from the minimised state; raise and activateWindow
        // then put it in front and give it the focus.
        showNormal();
        raise();
        activateWindow();
        if (mandant == m_mandant)
            reloadCases();
        status(QStringLiteral("Zurück aus dem Steuerprogramm."));
    });

    // Comes last because it fills the form and the table, which must exist by now, and relies on
    // the connections made above.
    reloadClients(0);
}

void MvFenster::status(const QString& text)
{
    statusBar()->showMessage(text);
    // The same line on the console, for whoever started the program from there.
    QTextStream out(stdout);
    // Flushed at once so that the line appears without delay, even when the output goes to a pipe.
    out << text << '\n';
    out.flush();
}

void MvFenster::reloadClients(int select)
{
    // clear and setCurrentItem both change the current row; the flag keeps the row handler from
    // treating that as the user's choice.
    m_loading = true;
    m_clients->clear();
    for (const auto& c : m_store.clients()) {
        auto* item = new QListWidgetItem(c.second);
        item->setData(Qt::UserRole, c.first);
        m_clients->addItem(item);
        if (c.first == select)
            m_clients->setCurrentItem(item);
    }
    m_loading = false;
    // With select 0 the first client is chosen and shown. With another number only the list is
    // rebuilt and the form stays untouched, so callers that change the client call showClient
    // themselves, while saveClient keeps its form.
    if (select == 0 && m_clients->count() > 0) {
        m_clients->setCurrentRow(0);
        // Called directly as well, because the row handler does nothing when the first client is
        // already the one in m_mandant.
        showClient(m_clients->item(0)->data(Qt::UserRole).toInt());
    } else if (m_clients->count() == 0) {
        // An empty list leads to client 0: the fields are disabled and the case table is emptied.
        showClient(0);
    }
}

void MvFenster::showClient(int mandantNr)
{
    m_loading = true;
    m_mandant = mandantNr;
    const QMap<QString, QString> values = m_store.client(mandantNr);
    // Remembers the values as they were read; saveClient hands them to the store beside the new
    // ones.
    m_loaded = values;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        it.value()->setText(values.value(it.key()));
        it.value()->setEnabled(mandantNr != 0);
    }
    m_contact->setChecked(values.value(QStringLiteral("mv1_kontaktuebernahme")) == QLatin1String("1"));
    m_contact->setEnabled(mandantNr != 0);
    // Reset only after the widgets are filled, and while m_loading is still set, so that a freshly
    // shown client counts as unchanged.
    m_dirty = false;
    m_loading = false;
    reloadCases();
}

void MvFenster::reloadCases()
{
    m_cases->setRowCount(0);
    if (m_mandant == 0)
        return;
    const QList<MvStore::Case> list = m_store.cases(m_mandant);
    m_cases->setRowCount(list.size());
    for (int r = 0; r < list.size(); ++r) {
        const MvStore::Case& c = list[r];
        const QStringList cells{QString::number(c.fallNr),
                                c.bezeichnung,
                                QString::number(c.jahr),
                                shownDate(c.values.value(QStringLiteral("DatumUnterlagen"))),
                                shownDate(c.values.value(QStringLiteral("DatumFrist"))),
                                shownDate(c.values.value(QStringLiteral("DatumErstellt"))),
                                shownDate(c.values.value(QStringLiteral("DatumEingereicht"))),
                                c.gespeichert};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Each cell carries the case number, so selectedCase can read it from whichever
            // selected cell comes first.
            item->setData(Qt::UserRole, c.fallNr);
            m_cases->setItem(r, col, item);
        }
    }
    // Preselects the first case so that the buttons have a target; callers wanting another row
    // select it afterwards.
    if (!list.isEmpty())
        m_cases->selectRow(0);
}

bool MvFenster::saveClient()
{
    // No client means nothing to save, which counts as success so that leaveClient does not block.
    if (m_mandant == 0)
        return true;
    QMap<QString, QString> values;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        values.insert(it.key(), it.value()->text());
    values.insert(QStringLiteral("mv1_kontaktuebernahme"), m_contact->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The store answers 0 on failure. m_dirty then stays set, so the typed values remain pending
    // unless the form is reloaded below.
    if (m_store.saveClient(m_mandant, values, &m_loaded) == 0) {
        QMessageBox::warning(this, QStringLiteral("Mandant speichern"), m_store.error());
        // Another copy changed the client: the form shows what is stored now.
        if (m_store.error().contains(QLatin1String("inzwischen")))
            showClient(m_mandant);
        return false;
    }
    // Read again from the store, so that the next save starts from the values now stored and not
    // from those before this save.
    m_loaded = m_store.client(m_mandant);
    m_dirty = false;
    // The list is rebuilt because the name shown in it may have changed. The form and the selected
    // case are left alone.
    reloadClients(m_mandant);
    status(QStringLiteral("Der Mandant wurde gespeichert."));
    return true;
}

// Answers whether the caller may go on. False means that the user cancelled or that saving failed;
// in both cases the caller must leave the form as it is.
bool MvFenster::leaveClient()
{
    if (!m_dirty)
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("Mandantenverwaltung"),
                                              QStringLiteral("Die Änderungen am Mandanten sind noch nicht gespeichert. Jetzt speichern?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Save)
        return saveClient();
    m_dirty = false;
    return true;
}

void MvFenster::newClient()
{
    if (!leaveClient())
        return;
    // Client number 0 asks the store for a new record, and the answer is its number, or 0 on
    // failure. The record is stored at once with an empty surname, before the user has typed
    // anything.
    const int nr = m_store.saveClient(0, {{QStringLiteral("Nachname"), QString()}});
    if (nr == 0) {
        QMessageBox::warning(this, QStringLiteral("Neuer Mandant"), m_store.error());
        return;
    }
    reloadClients(nr);
    // Needed because reloadClients selects the new entry silently and does not fill the form.
    showClient(nr);
    m_fields.value(QStringLiteral("Nachname"))->setFocus();
}

void MvFenster::newCase()
{
    if (m_mandant == 0 || !leaveClient())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Neuer Fall"), QStringLiteral("Bezeichnung des Falls:"),
                                               QLineEdit::Normal, QStringLiteral("Einkommensteuer 2019"), &ok);
    // Tells Cancel from an empty title: only Cancel stops here, while an empty title is passed on
    // to the store.
    if (!ok)
        return;
    if (m_store.addCase(m_mandant, name, 2019) == 0) {
        QMessageBox::warning(this, QStringLiteral("Neuer Fall"), m_store.error());
        return;
    }
    reloadCases();
    // The last row is taken to be the new case, which relies on the store listing it at the end.
    m_cases->selectRow(m_cases->rowCount() - 1);
}

int MvFenster::selectedCase() const
{
    const QList<QTableWidgetItem*> items = m_cases->selectedItems();
    // Answers 0 when nothing is selected; the callers pass that on to caseOf and treat its false
    // as "no case".
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toInt();
}

void MvFenster::editDates()
{
    MvStore::Case c;
    if (!m_store.caseOf(m_mandant, selectedCase(), &c))
        return;
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Bearbeitungsdaten des Falls %1").arg(c.fallNr));
    auto* form = new QFormLayout(&dlg);
    // The date and text columns share this map by column name, so the two lists must not use the
    // same name twice. The notes are kept apart because their widget is of another type.
    QMap<QString, QLineEdit*> edits;
    for (const MvStore::Column& col : MvStore::dateColumns()) {
        auto* e = new QLineEdit(shownDate(c.values.value(QLatin1String(col.name))));
        e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        edits.insert(QLatin1String(col.name), e);
        form->addRow(QString::fromUtf8(col.label) + QLatin1Char(':'), e);
    }
    QPlainTextEdit* notes = nullptr;
    for (const MvStore::Column& col : MvStore::caseTextColumns()) {
        if (QLatin1String(col.name) == QLatin1String("Notizen")) {
            notes = new QPlainTextEdit(c.values.value(QLatin1String(col.name)));
            form->addRow(QString::fromUtf8(col.label) + QLatin1Char(':'), notes);
            continue;
        }
        auto* e = new QLineEdit(c.values.value(QLatin1String(col.name)));
        edits.insert(QLatin1String(col.name), e);
        form->addRow(QString::fromUtf8(col.label) + QLatin1Char(':'), e);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Capturing the local variables by reference works because exec below blocks until the dialog
    // closes, so they outlive each click.
    connect(box, &QDialogButtonBox::accepted, &dlg, [&] {
        QMap<QString, QString> values;
        // Dates go to the store as typed, in the shown form "31.05.2020" and not as ISO text.
        for (auto it = edits.begin(); it != edits.end(); ++it)
            values.insert(it.key(), it.value()->text());
        if (notes)
            values.insert(QStringLiteral("Notizen"), notes->toPlainText());
        // Bad input is named and the dialog stays with everything typed.
        if (!m_store.saveCaseValues(c.mandantNr, c.fallNr, values)) {
            QMessageBox::warning(&dlg, QStringLiteral("Bearbeitungsdaten"), m_store.error());
            return;
        }
        dlg.accept();
    });
    if (dlg.exec() == QDialog::Accepted)
        reloadCases();
}

void MvFenster::startEditing()
{
    // Comes before the case is read, so that pending client edits are saved or discarded before
    // the database path is handed over.
    if (!leaveClient())
        return;
    MvStore::Case c;
    if (!m_store.caseOf(m_mandant, selectedCase(), &c)) {
        QMessageBox::information(this, QStringLiteral("Fall bearbeiten"), QStringLiteral("Bitte wählen Sie zuerst einen Fall aus."));
        return;
    }
    MvLink::Handover h;
    h.mandantNr = c.mandantNr;
    h.fallNr = c.fallNr;
    h.caseFile = c.datei;
    h.database = m_store.databasePath();
    // Tells the link whether the case file is already there; a case that has not been saved yet
    // has only its planned path.
    h.existing = QFileInfo(c.datei).isFile();
    // The tax program saves a new case into the client's folder, which must be there and private.
    const QString dir = QFileInfo(c.datei).absolutePath();
    // mkpath also succeeds when the folder already exists, so this stops only when it really
    // cannot be made.
    if (!QDir().mkpath(dir)) {
        QMessageBox::warning(this, QStringLiteral("Fall bearbeiten"), QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(dir));
        return;
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Blocks a second click until handedOver reports the result. It comes after the early returns,
    // which would otherwise leave the button disabled.
    m_edit->setEnabled(false);
    m_link->editCase(h);
}

// Opens a case by its numbers, as the command line does. True means that the case was found and
// the start was tried; whether the hand-over worked is reported later by handedOver. False means
// that the client or the case does not exist.
bool MvFenster::editCase(int mandantNr, int fallNr)
{
    if (m_store.client(mandantNr).isEmpty())
        return false;
    // Selects the client in the list without a signal; showClient then fills the case table, which
    // the loop searches.
    reloadClients(mandantNr);
    showClient(mandantNr);
    for (int r = 0; r < m_cases->rowCount(); ++r)
        if (m_cases->item(r, 0)->data(Qt::UserRole).toInt() == fallNr) {
            m_cases->selectRow(r);
            startEditing();
            return true;
        }
    return false;
}

void MvFenster::closeEvent(QCloseEvent* e)
{
    // Cancelling the question or failing to save keeps the window open, so the edits are not lost.
    if (!leaveClient()) {
        e->ignore();
        return;
    }
    e->accept();
}

#include "kgui20/dialogs/rscalendar.h"
#include "kcore20/data/vezave.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString field = QStringLiteral("Fall_Termine");
}

rsTerminList getTerminList(const Vezave* vezave)
{
    rsTerminList list;
    if (!vezave)
        return list;
    const QJsonDocument doc = QJsonDocument::fromJson(vezave->getValue(field).getText().toUtf8());
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        rsTermin t;
        t.datum = zDate::fromString(o.value(QStringLiteral("datum")).toString());
        t.text = o.value(QStringLiteral("text")).toString();
        t.besitzer = o.value(QStringLiteral("besitzer")).toInt(1);
        if (t.datum.isValid())
            list << t;
    }
    return list;
}

void setTerminList(Vezave* vezave, const rsTerminList& list)
{
    if (!vezave)
        return;
    QJsonArray array;
    for (const rsTermin& t : list)
        array.append(QJsonObject{{QStringLiteral("datum"), t.datum.toIsoString()},
                                 {QStringLiteral("text"), t.text},
                                 {QStringLiteral("besitzer"), t.besitzer}});
    vezave->setValue(field, DatenTyp(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))));
}

rsCalendarHelper* rsCalendarHelper::getInstance()
{
    static rsCalendarHelper helper;
    return &helper;
}

rsCalendarDialog::rsCalendarDialog(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("rsCalendarDialog"));
    setWindowTitle(QStringLiteral("Termine und Fristen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* vorg = new QPushButton(QStringLiteral("Abgabe- und Vorauszahlungstermine"), this);
    auto* indi = new QPushButton(QStringLiteral("Einspruch gegen den Steuerbescheid"), this);
    buttons->addWidget(vorg);
    buttons->addWidget(indi);
    layout->addLayout(buttons);
    connect(vorg, &QPushButton::clicked, this, &rsCalendarDialog::openVorgTermin);
    connect(indi, &QPushButton::clicked, this, &rsCalendarDialog::openIndiTermin);
    connect(rsCalendarHelper::getInstance(), &rsCalendarHelper::termineChanged, this, &rsCalendarDialog::refill);
    refill();
}

void rsCalendarDialog::setPersonName(const QString& name)
{
    m_name = name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Termine und Fristen") : QStringLiteral("Termine und Fristen - ") + name);
}

void rsCalendarDialog::refill()
{
    m_list->clear();
    for (const rsTermin& t : rsCalendarHelper::getInstance()->getTermine())
        if (t.besitzer == m_owner || t.besitzer == 3)
            m_list->addItem(t.datum.toString() + QStringLiteral("  ") + t.text);
}

Terminkalender::Terminkalender(QWidget* parent, int owner) : zWinDialog(parent, owner), m_buttons(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* date = new QDateEdit(QDate::currentDate(), this);
    date->setObjectName(QStringLiteral("datum"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(new QLabel(QStringLiteral("Termin"), this));
    layout->addWidget(date);
    layout->addWidget(text);
    auto* row = new QHBoxLayout(m_buttons);
    auto* add = new QPushButton(QStringLiteral("Termin eintragen"), m_buttons);
    add->setObjectName(QStringLiteral("eintragen"));
    row->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this, date, text]() {
        if (text->text().trimmed().isEmpty())
            return;
        rsTerminList list = rsCalendarHelper::getInstance()->getTermine();
        list << rsTermin{zDate(date->date()), text->text().trimmed(), getOwner()};
        rsCalendarHelper::getInstance()->setTermine(list);
        text->clear();   // ready for the next appointment; the calendar window lists this one
        emit reloadTermine();
    });
}

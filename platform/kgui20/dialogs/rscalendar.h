#pragma once
#include "kcore20/text/zdate.h"
#include "kgui20/dataview/zwindialog.h"
#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>

class QListWidget;
class Vezave;

// One appointment or deadline of a case: its day, its text and the person it belongs to.
struct rsTermin
{
    zDate datum;
    QString text;
    int besitzer = 1;
    bool operator==(const rsTermin& o) const
    {
        return datum.toQDate() == o.datum.toQDate() && text == o.text && besitzer == o.besitzer;
    }
};
using rsTerminList = QList<rsTermin>;

// The appointments of a case, kept in the case file (the case variable "Fall_Termine", a JSON
// array); a damaged text reads as no appointments.
rsTerminList getTerminList(const Vezave* vezave);
void setTerminList(Vezave* vezave, const rsTerminList& list);

// The calendar's working copy of the appointments.
class rsCalendarHelper : public QObject
{
    Q_OBJECT
public:
    static rsCalendarHelper* getInstance();
    virtual void setTermine(const rsTerminList& list) { m_list = list; }
    virtual rsTerminList getTermine() const { return m_list; }
    // The calendar changed the appointments (a new one, a moved or deleted one).
    void changeTermine(const rsTerminList& list)
    {
        m_list = list;
        emit termineChanged();
    }

signals:
    void termineChanged();

private:
    rsTerminList m_list;
};

// The calendar window of a person's appointments; modeless.
class rsCalendarDialog : public QDialog
{
    Q_OBJECT
public:
    explicit rsCalendarDialog(QWidget* parent);
    void setAppointmentOwner(int owner) { m_owner = owner; }
    int appointmentOwner() const { return m_owner; }
    void setPersonName(const QString& name);
    QString personName() const { return m_name; }

signals:
    void openVorgTermin();
    void openIndiTermin();

private:
    void refill();
    int m_owner = 1;
    QString m_name;
    QListWidget* m_list;
};

// The two appointment dialogs: filing and prepayment dates, and the objection deadline.
class Terminkalender : public zWinDialog
{
    Q_OBJECT
public:
    Terminkalender(QWidget* parent, int owner);
    QWidget* buttonWidget() const { return m_buttons; }

signals:
    void reloadTermine();

protected:
    QWidget* m_buttons;
};

class Terminkalender2 : public Terminkalender
{
    Q_OBJECT
public:
    Terminkalender2(QWidget* parent, int owner) : Terminkalender(parent, owner) {}
};

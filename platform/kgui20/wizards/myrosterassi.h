#pragma once
#include "kgui20/wizards/rswizzarddialog.h"
#include "kcore20/data/datenbase.h"
#include <QDate>
#include <QList>
#include <QTime>

class QLabel;
class QLineEdit;
class QTableWidget;

// The roster import ("MyRosterAssi_"): a duty roster file (";"-separated: Datum;Beginn;Ende;
// Dienst;Ort, one duty a line under that heading line) becomes roster entries of the case's
// receipt box, one per duty of the tax year.
class MyRosterAssi_ : public DatenBase
{
public:
    struct Dienst
    {
        QDate datum;
        QTime beginn;
        QTime ende;
        QString dienst;
        QString ort;
        int minuten() const;   // a duty past midnight ends the next day
    };
    MyRosterAssi_() : DatenBase(QStringLiteral("MyRosterAssi_")) {}
    // Reads the whole file; a damaged file is refused whole (error says where) and what was
    // read before stays.
    bool readFile(const QString& path, QString* error);
    QString file() const { return m_file; }
    QList<Dienst> dienste() const { return m_dienste; }
    QList<Dienst> diensteImJahr(int year) const;
    void clear();
    // Stores the tax year's duties in the active case; message tells the user what happened.
    bool import(int year, QString* message);

private:
    QString m_file;
    QList<Dienst> m_dienste;
};

class MyRosterAssi : public rsWizzardDialog
{
    Q_OBJECT
public:
    explicit MyRosterAssi(QWidget* parent) : rsWizzardDialog(parent, QStringLiteral("Dienstplan importieren")) {}
    // A fresh run: nothing read yet.
    void initStartup();
    static int startupCount();
    MyRosterAssi_* data() const;
};

// Introduction and the choice of the file.
class MyRosterPage1 : public rsWizzardPage
{
    Q_OBJECT
public:
    MyRosterPage1(rsWizzardDialog* wizard, const zResId& resId);
    bool checkPage() override;
    QLineEdit* fileEdit() const { return m_file; }

private:
    QLineEdit* m_file;
};

// What the file holds.
class MyRosterPage2 : public rsWizzardPage
{
    Q_OBJECT
public:
    MyRosterPage2(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;

private:
    QLabel* m_summary;
    QTableWidget* m_table;
};

// What is taken over; finishing takes it over.
class MyRosterPage3 : public rsWizzardPage
{
    Q_OBJECT
public:
    MyRosterPage3(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
    bool checkPage() override;

private:
    QLabel* m_summary;
};

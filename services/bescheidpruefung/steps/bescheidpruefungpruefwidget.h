#pragma once
#include "QorSdkGui/accordion.h"
#include "QorSdkGui/flyout.h"
#include "services/bescheidpruefung/core/bescheidpruefungdefinition.h"
#include "services/bescheidpruefung/core/bescheidpruefungline.h"
#include <QDialog>
#include <QHash>
#include <QPair>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QScrollArea;

namespace QorServices {
class InfoWidget;
}

namespace QOR {

class BescheidpruefungWizardData;

// The comparison of one view (0 the whole notice, 1 only relevant deviations) as the check
// definition lays it out: one row per line, and for every deviation to check its read mark and
// its objection mark, stored in the notice data element.
class BescheidpruefungPruefwidget : public QWidget
{
    Q_OBJECT
public:
    using Variablen = QVector<QPair<QString, QString>>;

    BescheidpruefungPruefwidget(int view, BescheidpruefungWizardData* data, bool plain, QWidget* parent = nullptr);
    ~BescheidpruefungPruefwidget() override;

    int getMode() const { return m_view; }
    const QVector<BescheidpruefungLine>& lines() const { return m_lines; }
    // (variable, header text) of the deviations marked for objection.
    Variablen getEinspruchLinks() const;
    Variablen getEinspruchHeaderTexts() const { return getEinspruchLinks(); }
    // (variable, title) of the deviations marked for objection, in widget order.
    Variablen getEinspruchsVariablen() const;
    Variablen getEinspruchPunkte() const { return getEinspruchsVariablen(); }
    // (variable, title) of the lines whose program value changed since filing.
    Variablen getKorrekturVariablen() const;
    Variablen getKorrekturen() const { return getKorrekturVariablen(); }
    // (variable, title) of the deviations not yet read.
    Variablen getUngelesenVariablen() const;
    Variablen getUngelesene() const { return getUngelesenVariablen(); }
    bool hasVisibleAccordion() const { return !m_rows.isEmpty(); }

    // The marks as the user sets them (the row's boxes call these).
    void setEinspruch(const QString& var, bool on);
    void setGelesen(const QString& var, bool on);
    AccordionState state(const QString& var) const { return m_states.value(var, AccordionClosed); }

signals:
    void einspruchChanged(const QString& var);
    void stateChanged(const QString& var, QOR::AccordionState state);

public slots:
    void showAccordion(const QString& var);
    void updateAccordion(const QString& var);
    void updateAccordions();
    void updateState(const QString& var, QOR::AccordionState state);
    void print();

private:
    struct Row {
        QString var, label;
        QWidget* frame = nullptr;
        QCheckBox* gelesen = nullptr;
        QCheckBox* einspruch = nullptr;
    };
    void createContent();
    BescheidPosten posten(const QString& var) const;

    int m_view;
    BescheidpruefungWizardData* m_data;
    bool m_plain;
    QScrollArea* m_scroll = nullptr;
    QVector<BescheidpruefungLine> m_lines;
    QVector<BescheidpruefungLine> m_changed;
    QVector<Row> m_rows;
    QVector<QPair<QString, QString>> m_korrekturLabels;
    QHash<QString, AccordionState> m_states;
};

// "Sie haben noch nicht alle relevanten Abweichungen geprüft." with the choice to go on.
class BescheidpruefungPruefMessage : public QDialog
{
    Q_OBJECT
public:
    explicit BescheidpruefungPruefMessage(QWidget* parent = nullptr);
    // 0: keep checking (or closed), 1: go on anyway.
    int exec() override;
};

// The info panel of the check steps: a title and a text, and the objection deadline.
class BescheidpruefungInfocenter : public QWidget
{
    Q_OBJECT
public:
    BescheidpruefungInfocenter(BescheidpruefungWizardData* data, QWidget* parent = nullptr);
    void setInfo(const QString& title, const QString& html);
    QorServices::InfoWidget* infoWidget() const { return m_info; }

private:
    QorServices::InfoWidget* m_info;
};

} // namespace QOR

// The objection button's menu: the letter, every marked deviation and the next step.
class qorMeinEinspruchLinkflyout : public QOR::Flyout
{
    Q_OBJECT
public:
    qorMeinEinspruchLinkflyout(const QVector<QPair<QString, QString>>& links, QWidget* anchor, QWidget* parent = nullptr,
                               const QString& title = QString(), const QString& text = QString());
    // The entries as (caption, action).
    QVector<QPair<QString, QString>> entries() const { return m_entries; }
    // Runs an entry as a click would.
    void trigger(const QString& action);

signals:
    void clicked(const QString& action);

private:
    QVector<QPair<QString, QString>> m_entries;
};

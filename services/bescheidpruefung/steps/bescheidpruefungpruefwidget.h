#pragma once
#include "QorSdkGui/accordion.h"
#include "QorSdkGui/flyout.h"
#include "QorSdkGui/label.h"
#include "services/bescheidpruefung/core/bescheidpruefungdefinition.h"
#include "services/bescheidpruefung/core/bescheidpruefungline.h"
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>
#include <QPair>
#include <QVector>
#include <QWidget>

class QDomElement;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace QorServices {
class InfoWidget;
}

namespace QOR {

class BescheidpruefungWizardData;

class BescheidpruefungPruefAccordion;

// The title label of a title group; shown while one of its group's accordions is.
class BescheidpruefungPruefwidgetTitlegroupTitle : public Label
{
    Q_OBJECT
public:
    BescheidpruefungPruefwidgetTitlegroupTitle(const QString& text, QWidget* parent = nullptr);
    void addAccordion(BescheidpruefungPruefAccordion* accordion);
    void updateVisibility();
    QList<BescheidpruefungPruefAccordion*> accordions() const;

private:
    QList<QPointer<BescheidpruefungPruefAccordion>> m_accordions;
};

// The comparison page of the assessment check: the notice's values beside the program's, line
// by line as the check definition lays them out (mode 0 the whole notice, 1 only the relevant
// deviations). Every relevant deviation is an accordion unless withoutAccordions; every row
// built leaves one check-line record.
class BescheidpruefungPruefwidget : public QWidget
{
    Q_OBJECT
public:
    using Variablen = QVector<QPair<QString, QString>>;

    BescheidpruefungPruefwidget(int mode, BescheidpruefungWizardData* data, bool withoutAccordions, QWidget* parent = nullptr);
    ~BescheidpruefungPruefwidget() override;

    int getMode() const { return m_mode; }
    const QVector<BescheidpruefungLine>& lines() const { return m_lines; }
    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The page's accordions in creation order.
    QList<BescheidpruefungPruefAccordion*> accordions() const;
    BescheidpruefungPruefAccordion* accordion(const QString& var) const;
    bool hasVisibleAccordion() const;

    // (variable, title) of the accordions marked for objection.
    Variablen getEinspruchPunkte() const;
    // (variable, header text) of the same accordions.
    Variablen getEinspruchHeaderTexts() const;
    // (variable, title) of the unread accordions.
    Variablen getUngelesene() const;
    // (variable, title) of the accordions corrected since filing, then (variable, text) of the
    // rows corrected since filing.
    Variablen getKorrekturen() const;
    Variablen getEinspruchsVariablen() const { return getEinspruchPunkte(); }
    Variablen getEinspruchLinks() const { return getEinspruchHeaderTexts(); }
    Variablen getKorrekturVariablen() const { return getKorrekturen(); }
    Variablen getUngelesenVariablen() const { return getUngelesene(); }

    // The row templates, filled in one step so that no value can take another's place.
    enum RowTemplate { HeadingRow, TitleRow, BoldRow, PlainRow, GroupTitleRow, SumRow };
    static QString rowText(RowTemplate t, const QString& text, const QString& finanzamt = QString(), const QString& programm = QString(),
                           const QString& differenz = QString(), const QString& mark = QString());
    // The mark of a difference kind; title rows also mark "no deviation".
    static QString markHtml(int differenzTyp, bool titleRow);

signals:
    void einspruchChanged(const QString& p_bescheidvar);
    void stateChanged(const QString& p_bescheidvar, QOR::AccordionState p_state);

public slots:
    void showAccordion(const QString& p_bescheidvar);
    void updateAccordion(const QString& p_bescheidvar);
    void updateAccordions();
    void updateState(const QString& p_bescheidvar, QOR::AccordionState p_state);
    void print();

public:
    // The print text of the page's lines (the framework's print codes kept).
    QString printText() const;

private slots:
    void closeOtherAccordions(const QString& p_bescheidvar, QOR::AccordionState p_state);

protected:
    bool event(QEvent* e) override;

private:
    void loadStyleSheet();
    void createContent();
    void createMainTitleGroup(const QDomElement& e);
    void createMainTitle(const QDomElement& e, QVBoxLayout* layout);
    void createTitle(const QDomElement& e, QVBoxLayout* layout);
    void createLine(const QDomElement& e);
    void createTitleGroup(const QDomElement& e);
    BescheidpruefungPruefAccordion* createAccordion(const BescheidpruefungDefinitionReader::LineValues& v);
    QLabel* createRow(const BescheidpruefungDefinitionReader::LineValues& v, bool bold);
    static bool isRelevant(const BescheidpruefungDefinitionReader::LineValues& v) { return v.relevant && !v.keineAuswirkung; }

    int m_mode;
    BescheidpruefungWizardData* m_data;
    bool m_withoutAccordions;
    std::unique_ptr<BescheidpruefungDefinitionReader> m_reader;   // owns the parser context
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVector<BescheidpruefungLine> m_lines;
};

} // namespace QOR

// The objection button's link flyout: view and edit the letter, go to each objection point, go on
// to the objection step. The step reacts to the action text of the clicked button.
class qorMeinEinspruchLinkflyout : public QOR::Flyout
{
    Q_OBJECT
public:
    // One button (separator: an empty action and the separator's colour name as text).
    struct Entry
    {
        QString text;
        QString iconName;
        QString action;
        bool separator = false;
    };
    qorMeinEinspruchLinkflyout(const QVector<QPair<QString, QString>>& points, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags(),
                               const QString& key = QString(), const QString& text = QString());
    // The button list; key and the flag do not change it.
    QVector<Entry> getData(const QString& key, bool flag) const;
    QVector<Entry> entries() const { return m_entries; }
    // Runs an entry as a click would.
    void trigger(const QString& action);

signals:
    void clicked(const QString& action);

private:
    QVector<QPair<QString, QString>> m_points;
    QVector<Entry> m_entries;
};

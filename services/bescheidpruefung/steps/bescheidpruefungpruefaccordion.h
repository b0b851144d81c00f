#pragma once
#include "QorSdkGui/accordion.h"
#include <QColor>
#include <QFrame>
#include <QPointer>

class BescheidPosten;
class QAction;

namespace QOR {

class BescheidpruefungWizardData;
class OverviewButton;

// The body of one check accordion: why the line may deviate, the tax office's comments, the
// jump to the input mask and the objection button.
class BescheidpruefungPruefAccordionContent : public QFrame
{
    Q_OBJECT
public:
    BescheidpruefungPruefAccordionContent(const QString& bescheidvar, BescheidpruefungWizardData* data, const QString& title,
                                          QWidget* parent = nullptr);

    QString getBescheidVar() const { return m_bescheidvar; }
    QString getDialogKey() const { return m_dialogKey; }
    QString getReasonText() const { return m_reasonText; }
    QString getKeyword() const { return m_keyword; }
    OverviewButton* einspruchButton() const { return m_einspruchButton; }
    OverviewButton* dialogButton() const { return m_dialogButton; }
    int animationStep() const { return m_animationStep; }
    // The link a reason-text link becomes before it goes to the link dispatcher.
    static QString normalizedLink(const QString& link);

signals:
    void einspruchChanged(const QString& p_bescheidvar);

public slots:
    void showFrameAnimation();
    void updateEinspruchButtonText();

private slots:
    void showFinanzamtKommentare();
    void openDialog();
    void onDialogEinsprungActionClicked();
    void showContextMenu(const QPoint& p_pos);
    void doEinspruch();
    void linkActivated(const QString& p_link);
    void doAnimation();

protected:
    bool event(QEvent* e) override;

private:
    BescheidPosten record(bool log) const;
    void openPath(const QString& path);
    void openActionPath(QAction* action);
    void updateStyle();

    QString m_bescheidvar;
    QString m_dialogKey;
    QString m_reasonText;
    QString m_keyword;
    QString m_title;
    QPointer<BescheidpruefungWizardData> m_data;
    OverviewButton* m_einspruchButton = nullptr;
    OverviewButton* m_dialogButton = nullptr;
    int m_animationStep = 0;
    QColor m_background;
};

// The header of a check accordion: a title that wraps, the three values and the mark.
class BescheidpruefungPruefAccordionHeader : public AccordionSimpleHeader
{
    Q_OBJECT
public:
    explicit BescheidpruefungPruefAccordionHeader(AccordionPart* part);
};

// One relevant deviation of the comparison page, foldable, with its read mark kept in the
// line's record of the notice data element.
class BescheidpruefungPruefAccordion : public Accordion
{
    Q_OBJECT
public:
    static const int valueColumnWidth = 100;
    static const int spacerColumnWidth = 5;

    BescheidpruefungPruefAccordion(const QString& bescheidvar, BescheidpruefungWizardData* data, const QString& title,
                                   const QString& value1, const QString& value2, const QString& value3, const QString& mark,
                                   bool read, QWidget* parent = nullptr);

    // The header's right side: the three values, the mark, in the page's columns.
    static QString headerTable(const QString& value1, const QString& value2, const QString& value3, const QString& mark);

    AccordionState state() const;
    QString getBescheidVar() const { return m_bescheidvar; }
    QString getTitle() const { return m_title; }
    QString getHeaderText() const;
    bool isEinspruch() const;
    bool isUnread() const;
    bool hasAbweichung() const;
    bool updateMarkAsRead();
    AccordionPart* part() const { return m_part; }
    BescheidpruefungPruefAccordionHeader* header() const { return m_header; }
    // The body, made now if the accordion was never open.
    BescheidpruefungPruefAccordionContent* content() const;

signals:
    void einspruchChanged(const QString& p_bescheidvar);
    void stateChanged(const QString& p_bescheidvar, QOR::AccordionState p_state);

public slots:
    void setState(QOR::AccordionState p_state);
    void setStateAnimated(QOR::AccordionState p_state);
    void showFrameAnimation();
    void updateEinspruchButtonText();

private slots:
    void markAsRead(QOR::AccordionState p_newState);
    void toggleMarkAsRead();

private:
    BescheidPosten record() const;
    QWidget* makeContent();

    AccordionPart* m_part = nullptr;
    BescheidpruefungPruefAccordionHeader* m_header = nullptr;
    BescheidpruefungPruefAccordionContent* m_content = nullptr;
    QString m_bescheidvar;
    QString m_title;
    QPointer<BescheidpruefungWizardData> m_data;
};

} // namespace QOR

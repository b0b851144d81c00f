#pragma once
#include "kgui20/elster/elstererrorzeile.h"
#include <QStringList>

class QWidget;
class qorElsterEinspruchData;


// The framework's ELSTER front end: notices around ELSTER filing and its error display.
class qorElsterGui
{
public:
    explicit qorElsterGui(QWidget* parent = nullptr) : m_parent(parent) {}
    virtual ~qorElsterGui() = default;
    // The data-protection notice of the ELSTER transmission.
    static void showDatenschutzhinweis(QWidget* parent);
    // The error lines of a failed check or send in one error box (caption "Fehler").
    void showError(const QStringList& lines, int errorValue, const qorElsterEinspruchData& data, bool extra);
    // The texts of the error boxes shown so far (tests).
    static QStringList& shownErrors();

protected:
    QWidget* m_parent;
};

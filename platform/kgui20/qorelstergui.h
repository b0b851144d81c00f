#pragma once

class QWidget;

// The framework's ELSTER front end: notices around ELSTER filing.
class qorElsterGui
{
public:
    // The data-protection notice of the ELSTER transmission.
    static void showDatenschutzhinweis(QWidget* parent);
};

#pragma once

class QWidget;

// The flyout of the case's bookmarks and notes (a stand-in that counts its openings).
class qorLesezeichenFlyout
{
public:
    static void open(QWidget* parent);
    static int openCount();
};

namespace QOR {
// Counts of the case's notes and bookmarks shown on the ribbon.
class NotizHelper
{
public:
    static void updateNumberOfNotizenLesezeichen(bool withGui);
    static int updateCount();
};
} // namespace QOR

#pragma once
#include "kcore20/bookingaccounts.h"
#include "kcore20/boxitem.h"
#include <QList>
#include <QString>

class QWidget;
class rsDroMainWindow;

// The booking import from finance programs and bank files (mainapp/venobuchungsimport.cpp).
// The wizard's result (0 for an id not in the table).
int importBuchungen(rsDroMainWindow* window, int id);
// Saves the case and backs it up under the label before box items are stored: 0 when the save
// failed (the import goes on), else 1.
int backupBeforeImport(rsDroMainWindow* window, const QString& label, bool saveFirst);
// Categorises and stores one account's items (the list receives the categorised items); 0.
int takeOverBoxItems(QWidget* parent, QOR::BookingAccount& account, QList<QOR::BoxItem>& items);

#pragma once
#include "kcore20/elster/elsterapi.h"
#include <QList>

class DatenBase;

namespace ElsterAPI {

// One notice found in an inbox: its data set, its PDF part, or both.
struct InboxBescheid {
    VezavebescheidData data;
    VezavebescheidPDF pdf;
    QString vezavenummer() const;   // digits only
    QDateTime zeitstempel() const;  // the later of the two parts
    QDate bescheiddatum() const;
};

// Every notice of a folder (data sets "*.00n" and notice-PDF JSON "*.json" of docs/notice-formats.md, as
// asked); a data set and a
// PDF part of the same tax number and notice date make one notice. A damaged file is logged and
// left out whole.
// damaged (when given) receives the names of the files left out.
QList<InboxBescheid> readBescheidInbox(const QString& folder, bool daten = true, bool pdfs = true, QStringList* damaged = nullptr);

// Appends the notice to a person's notice list element ("Losst_[M]\Bds0001_" or "Bds0002_").
void storeBescheid(DatenBase* list, const InboxBescheid& notice);

} // namespace ElsterAPI

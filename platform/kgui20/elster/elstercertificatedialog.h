#pragma once

class QWidget;

// Adds an ELSTER certificate to the certificates of the local ELSTER service
// (qorElsterCertificateInfo::fileName): its name, the certificate file (a .pfx file the user
// picks; the medium is "file") and its validity. No PIN is asked or kept: the certificate's PIN is
// asked when it signs. The list is written whole; a damaged list is not overwritten.
// Answers the new certificate's registry index (from 1), 0 when cancelled or failed.
namespace ElsterCertificateDialog {
int add(QWidget* parent);
}

#pragma once
#include <QDialog>

// Configuration of the cloud server the account is reached on.
class rsCloudServerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit rsCloudServerDlg(QWidget* parent = nullptr);
    int exec() override;
};

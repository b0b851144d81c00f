#pragma once

class QWidget;

// Login to the cloud account. Asks for name and password through the interaction seam when
// nobody is logged in; a refused login is shown with the service's title and text. The
// password is handed to the service and forgotten.
class rsCloudLoginDialog
{
public:
    // function: 2 banking, 3 receipt box (QOR::AutomaticAccounts::Function).
    static void showIfNeed(QWidget* parent, int function);
    // The cloud interface can be used: the service answers. Otherwise the reason is shown
    // (unless silent) and the answer is false.
    static bool checkCloudApi(QWidget* parent, bool silent);
};

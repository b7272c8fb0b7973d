#include "SecDlg_Web.h"

#include "ImgButton.h"
#include "IniUser.h"

SecDlg_Web::SecDlg_Web(QWidget* parent)
    : ColumnPanel(parent, panel_code::Web,
                  PanelPictures({&SecDlgSkin::Web_Login, &SecDlgSkin::Web_Upload, &SecDlgSkin::Web_Myvideo}))
{
    // Logged-out picture first, logged-in second.
    entries[0]->SetImages(PanelPicture(&SecDlgSkin::Web_Login), PanelPicture(&SecDlgSkin::Web_Logout), QString());
    IniUser user;
    if (!user.GetAccessToken().isEmpty())
        SetLoggedIn(true);
}

void SecDlg_Web::SetLoggedIn(bool loggedIn)
{
    ImgButton* first = entries[0];
    first->state = loggedIn ? 1 : 0;
    first->SetImage(first->Path(loggedIn ? 1 : 0));
}

bool SecDlg_Web::LoggedIn() const
{
    return entries[0]->state != 0;
}

void SecDlg_Web::OnEntry(int id)
{
    // The first entry logs in or out; the others follow the logout item.
    using namespace panel_item;
    Send(code_, id == firstId_ ? (LoggedIn() ? Logout : Login) : Logout + id - firstId_);
}

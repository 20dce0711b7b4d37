// The program: one window, its event loop, and the end when it closes.
#include "umain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    frmMain = new TfrmMain; // frees itself when closed
    frmMain->show();
    return application.exec();
}

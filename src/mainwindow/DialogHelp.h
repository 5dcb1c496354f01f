#pragma once
// Every dialog's help button reaches the one help entry. The dialog runs window-modal, so the
// help window it opens takes input while the dialog is shown.

#include "common/ShowHelp.h"

#include <QObject>
#include <QString>

template <class Form>
void ConnectHelp(Form& form)
{
    form.setWindowModality(Qt::WindowModal);
    QObject::connect(&form, &Form::HelpRequested, &form,
                     [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
}

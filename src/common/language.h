#pragma once
// The program speaks Simplified Chinese whatever the system's language: Qt's
// own texts (file dialogs, input boxes, standard buttons, context menus) and
// the locale's date and number forms.
#include <QStringList>

namespace pf16::language {

// Qt's catalogues the program loads, by module.
QStringList qtCatalogues();

// Makes zh_CN the default locale and loads Qt's catalogues for it from the
// distribution's translations. A missing catalogue leaves its texts as
// they are.
void install();

}  // namespace pf16::language

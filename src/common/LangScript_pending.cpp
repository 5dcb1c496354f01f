// replaced by the language-script unit
// Link stand-ins until the language-script unit is merged; delete this file then.
#include "common/LangScript.h"
#include "common/StartupGlobals.h"

void DefaultLanguageCode() { DefaultLanguage = QStringLiteral("ENG"); } // replaced by the language-script unit
void FreeLangScript() {} // replaced by the language-script unit

// replaced by the message-table unit
#include "common/Messages.h"

QString Message38 = QStringLiteral(
    "Die Datenbank \"%s\" wurde mit einer neueren Version des Programms erstellt! Zum Öffnen dieser "
    "Datenbank müssen Sie eine aktuelle Version von Kartovia verwenden!");

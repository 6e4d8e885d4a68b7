#pragma once

class QCoreApplication;

// Puts the user's language in place, where a catalogue has it: the
// toolkit's own (its Yes, No and Cancel) and Mailvane's, found beside the
// program or where it was installed. English, the texts' own language,
// needs neither.
void InstallTranslations(QCoreApplication& app);

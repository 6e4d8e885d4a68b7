<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BatchProgress</name>
    <message>
        <source>%1 - %2: %3 of %4 (stopping)</source>
        <translation>%1 - %2: %3 von %4 (wird angehalten)</translation>
    </message>
    <message>
        <source>%1 - %2: %3 of %4 (Esc stops)</source>
        <translation>%1 - %2: %3 von %4 (Esc hält an)</translation>
    </message>
</context>
<context>
    <name>BinRestore</name>
    <message>
        <source>no password of %1 is saved</source>
        <translation>für %1 ist kein Passwort gespeichert</translation>
    </message>
    <message>
        <source>the login to %1 failed: %2</source>
        <translation>die Anmeldung bei %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>the server refused it: %1</source>
        <translation>der Server hat sie abgelehnt: %1</translation>
    </message>
    <message>
        <source>the account %1 is gone</source>
        <translation>das Konto %1 gibt es nicht mehr</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Copyright © 2026 Quorvik</source>
        <translation>Copyright © 2026 Quorvik</translation>
    </message>
</context>
<context>
    <name>CBinDlg</name>
    <message>
        <source>(its beginning kept)</source>
        <translation>(sein Anfang behalten)</translation>
    </message>
    <message>
        <source>(not deleted on the server)</source>
        <translation>(auf dem Server nicht gelöscht)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Mail (*.eml)</source>
        <translation>E-Mail (*.eml)</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>By</source>
        <translation>Von wem</translation>
    </message>
    <message numerus="yes">
        <source>Bin - %n copies, %1</source>
        <translation>
            <numerusform>Papierkorb – %n Kopie, %1</numerusform>
            <numerusform>Papierkorb – %n Kopien, %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The copy could not be written to %1: %2</source>
        <translation>Die Kopie konnte nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it is no longer in the bin</source>
        <translation>sie ist nicht mehr im Papierkorb</translation>
    </message>
    <message>
        <source>No mail program took %1.</source>
        <translation>Kein Mailprogramm hat %1 angenommen.</translation>
    </message>
    <message>
        <source>Delete the copy of &quot;%1&quot; for good? It cannot be taken back.</source>
        <translation>Die Kopie von „%1“ endgültig löschen? Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n copies in the bin for good? They cannot be taken back.</source>
        <translation>
            <numerusform>Die %n Kopie im Papierkorb endgültig löschen? Das lässt sich nicht rückgängig machen.</numerusform>
            <numerusform>Alle %n Kopien im Papierkorb endgültig löschen? Das lässt sich nicht rückgängig machen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 - Copy in the bin: %2</source>
        <translation>%1 - Kopie im Papierkorb: %2</translation>
    </message>
    <message>
        <source>No IMAP account can take &quot;%1&quot; back: a POP3 server cannot. Save it as an .eml file?</source>
        <translation>Kein IMAP-Konto kann „%1“ zurücknehmen: Ein POP3-Server kann es nicht. Als .eml-Datei speichern?</translation>
    </message>
    <message>
        <source>Put &quot;%1&quot; back into the folder %2 of %3?</source>
        <translation>„%1“ in den Ordner %2 von %3 zurücklegen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be put back: %2</source>
        <translation>„%1“ konnte nicht zurückgelegt werden: %2</translation>
    </message>
    <message>
        <source>Bin - 1 copy, %1</source>
        <translation>Papierkorb – 1 Kopie, %1</translation>
    </message>
    <message>
        <source>Delete the one copy in the bin for good? It cannot be taken back.</source>
        <translation>Die eine Kopie im Papierkorb endgültig löschen? Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Filter From, Subject, By</source>
        <translation>Von, Betreff, Von wem filtern</translation>
    </message>
    <message>
        <source>(in the server&apos;s folder %1)</source>
        <translation>(im Ordner %1 des Servers)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be shown: %2</source>
        <translation>„%1“ kann nicht gezeigt werden: %2</translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; back from %2 into the folder %3 of %4?</source>
        <translation>„%1“ aus %2 zurück in den Ordner %3 von %4 verschieben?</translation>
    </message>
    <message>
        <source>Take &quot;%1&quot; off this list? The server keeps it in %2 until that folder is emptied.</source>
        <translation>„%1“ aus dieser Liste nehmen? Der Server behält die Nachricht in %2, bis dieser Ordner geleert wird.</translation>
    </message>
</context>
<context>
    <name>CConnectDlg</name>
    <message>
        <source>Please enter an e-mail address, such as alice@example.org.</source>
        <translation>Bitte geben Sie eine E-Mail-Adresse ein, etwa alice@example.org.</translation>
    </message>
    <message>
        <source>Looking for the settings of %1... (Esc stops)</source>
        <translation>Die Einstellungen für %1 werden gesucht... (Esc hält an)</translation>
    </message>
    <message>
        <source>No settings found for %1; please enter them yourself.</source>
        <translation>Für %1 wurden keine Einstellungen gefunden; bitte geben Sie sie selbst ein.</translation>
    </message>
    <message>
        <source>no encryption</source>
        <translation>keine Verschlüsselung</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatische</translation>
    </message>
    <message>
        <source>%1, port %2, %3, %4 login:</source>
        <translation>%1, Port %2, %3, %4 Anmeldung:</translation>
    </message>
    <message>
        <source>from Mailvane&apos;s list of providers.</source>
        <translation>aus Mailvanes Liste der Anbieter.</translation>
    </message>
    <message>
        <source>from the domain&apos;s SRV record %1.</source>
        <translation>aus dem SRV-Eintrag %1 der Domain.</translation>
    </message>
    <message>
        <source>from %1.</source>
        <translation>von %1.</translation>
    </message>
    <message>
        <source>This server offers no encryption: your password would go unprotected.</source>
        <translation>Dieser Server bietet keine Verschlüsselung an: Ihr Passwort würde ungeschützt gesendet.</translation>
    </message>
    <message>
        <source>The password is longer than Mailvane can keep: at most %1 bytes.</source>
        <translation>Das Passwort ist länger, als Mailvane speichern kann: höchstens %1 Byte.</translation>
    </message>
    <message>
        <source>Please enter the POP3 mail server that you wish to connect to.</source>
        <translation>Bitte geben Sie den POP3-Mailserver ein, mit dem Sie sich verbinden möchten.</translation>
    </message>
    <message>
        <source>Another account is named %1 already. Please choose another name.</source>
        <translation>Ein anderes Konto heißt bereits %1. Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Type your e-mail address and password, then press Enter: Mailvane finds the server&apos;s settings.</source>
        <translation>Geben Sie Ihre E-Mail-Adresse und Ihr Passwort ein und drücken Sie die Eingabetaste: Mailvane findet die Einstellungen des Servers.</translation>
    </message>
</context>
<context>
    <name>CDesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>CDialog</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>%1 Help</source>
        <translation>%1-Hilfe</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vor</translation>
    </message>
    <message>
        <source>&amp;About %1...</source>
        <translation>&amp;Über %1...</translation>
    </message>
</context>
<context>
    <name>CImapMailbox</name>
    <message>
        <source>The mailbox is not the one listed (its UIDVALIDITY went from %1 to %2): nothing is deleted</source>
        <translation>Das Postfach ist nicht mehr das aufgelistete (seine UIDVALIDITY ist von %1 auf %2 gewechselt): Es wird nichts gelöscht</translation>
    </message>
    <message>
        <source>%1 messages listed</source>
        <translation>%1 Nachrichten aufgelistet</translation>
    </message>
    <message>
        <source>There is no message %1</source>
        <translation>Es gibt keine Nachricht %1</translation>
    </message>
    <message>
        <source>Message %1: UID %2, UIDVALIDITY %3, Message-ID %4</source>
        <translation>Nachricht %1: UID %2, UIDVALIDITY %3, Message-ID %4</translation>
    </message>
    <message>
        <source>The mailbox changed since the messages marked before were listed; Reset takes those marks back</source>
        <translation>Das Postfach hat sich geändert, seit die vorher markierten Nachrichten aufgelistet wurden; „Zurücksetzen“ nimmt diese Markierungen zurück</translation>
    </message>
    <message>
        <source>Message %1 (UID %2) is marked for deletion; the server keeps it until the commit</source>
        <translation>Nachricht %1 (UID %2) ist zum Löschen markiert; der Server behält sie bis zum Abschluss</translation>
    </message>
    <message>
        <source>%1 messages are marked for deletion; the server keeps them until the commit</source>
        <translation>%1 Nachrichten sind zum Löschen markiert; der Server behält sie bis zum Abschluss</translation>
    </message>
    <message>
        <source>Every mark for deletion is taken back; nothing was sent to the server</source>
        <translation>Alle Löschmarkierungen sind zurückgenommen; an den Server wurde nichts gesendet</translation>
    </message>
    <message>
        <source>The message is no longer on the server</source>
        <translation>Die Nachricht ist nicht mehr auf dem Server</translation>
    </message>
    <message>
        <source>%1 new messages listed</source>
        <translation>%1 neue Nachrichten aufgelistet</translation>
    </message>
    <message>
        <source>This server can only remove every message marked deleted at once (EXPUNGE): messages other programs marked deleted in this folder would be removed too.</source>
        <translation>Dieser Server kann nur alle als gelöscht markierten Nachrichten auf einmal entfernen (EXPUNGE): Nachrichten, die andere Programme in diesem Ordner als gelöscht markiert haben, würden ebenfalls entfernt.</translation>
    </message>
    <message>
        <source>%1 messages moved to %2</source>
        <translation>%1 Nachrichten nach %2 verschoben</translation>
    </message>
    <message>
        <source>%1 messages deleted</source>
        <translation>%1 Nachrichten gelöscht</translation>
    </message>
    <message>
        <source>This server keeps what its filter caught in the folder %1: choose it as the Folder in Connect to clear it</source>
        <translation>Dieser Server legt ab, was sein Filter abgefangen hat, im Ordner %1: Wählen Sie ihn in „Verbinden“ als Ordner, um ihn aufzuräumen</translation>
    </message>
    <message>
        <source>The folder name %1 cannot be sent to the server; INBOX is looked into instead</source>
        <translation>Der Ordnername %1 kann nicht an den Server gesendet werden; stattdessen wird INBOX durchgesehen</translation>
    </message>
    <message>
        <source>The server names no Trash</source>
        <translation>Der Server nennt keinen Papierkorb</translation>
    </message>
    <message>
        <source>The message has no Message-ID to find it by</source>
        <translation>Die Nachricht hat keine Message-ID, an der sie sich finden ließe</translation>
    </message>
    <message>
        <source>It is no longer in %1</source>
        <translation>Sie ist nicht mehr in %1</translation>
    </message>
</context>
<context>
    <name>CImapSession</name>
    <message>
        <source>; the connection is closed</source>
        <translation>; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server did not answer in time; the connection is closed</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Cancelled by the user; the connection is closed</source>
        <translation>Vom Benutzer abgebrochen; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>Failed to receive data: %1</source>
        <translation>Empfangen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Failed to send data: %1</source>
        <translation>Senden fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The server sent more after its go-ahead for TLS and before the handshake; that is refused, and the connection is closed</source>
        <translation>Der Server hat nach seiner Zusage für TLS und vor dem Handshake weitere Daten gesendet; das wird abgelehnt, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The TLS handshake failed: %1</source>
        <translation>Der TLS-Handshake ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The server does not offer SCRAM-SHA-256; the password is not sent and the connection is closed</source>
        <translation>Der Server bietet SCRAM-SHA-256 nicht an; das Passwort wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server offered %1 before and now offers only %2; the password is not sent and the connection is closed</source>
        <translation>Der Server hat bisher %1 angeboten und bietet jetzt nur %2 an; das Passwort wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Logging in with %1</source>
        <translation>Anmeldung mit %1</translation>
    </message>
    <message>
        <source>Cannot log in with %1: %2; the connection is closed</source>
        <translation>Anmeldung mit %1 nicht möglich: %2; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>APOP is a login of POP3, not of IMAP; the password is not sent and the connection is closed</source>
        <translation>APOP ist eine Anmeldung von POP3, nicht von IMAP; das Passwort wird nicht gesendet und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>There is no OAuth 2.0 access token to log in with; nothing is sent and the connection is closed</source>
        <translation>Es gibt kein Zugriffstoken für OAuth 2.0, um sich anzumelden; nichts wird gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Refused to log in: the user name or password contains a line break or NUL character</source>
        <translation>Anmeldung verweigert: Der Benutzername oder das Passwort enthält einen Zeilenumbruch oder ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>The server takes no password on this connection (LOGINDISABLED); the password is not sent and the connection is closed</source>
        <translation>Der Server nimmt auf dieser Verbindung kein Passwort an (LOGINDISABLED); das Passwort wird nicht gesendet und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server accepted the login without proving that it knows the password; the connection is closed</source>
        <translation>Der Server hat die Anmeldung angenommen, ohne zu beweisen, dass er das Passwort kennt; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server refused the token: %1</source>
        <translation>Der Server hat das Token abgelehnt: %1</translation>
    </message>
    <message>
        <source>The login with %1 was cancelled: %2; the connection is closed</source>
        <translation>Die Anmeldung mit %1 wurde abgebrochen: %2; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server&apos;s %1 exchange did not end; the connection is closed</source>
        <translation>Der %1-Austausch des Servers endete nicht; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server offers no OAuth 2.0 login (OAUTHBEARER or XOAUTH2); the token is not sent and the connection is closed</source>
        <translation>Der Server bietet keine Anmeldung mit OAuth 2.0 an (OAUTHBEARER oder XOAUTH2); das Token wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server did not greet with OK; the connection is closed</source>
        <translation>Der Server hat nicht mit OK begrüßt; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server does not offer STARTTLS; nothing more is sent and the connection is closed</source>
        <translation>Der Server bietet STARTTLS nicht an; es wird nichts mehr gesendet und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Cancelled by the user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Failed to connect to %1:%2: %3</source>
        <translation>Verbindung zu %1:%2 fehlgeschlagen: %3</translation>
    </message>
    <message>
        <source>The server asked for more of a whole command; the connection is closed</source>
        <translation>Der Server hat zu einem vollständigen Befehl mehr verlangt; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Secured with %1; certificate checked for %2</source>
        <translation>Gesichert mit %1; Zertifikat für %2 geprüft</translation>
    </message>
    <message>
        <source>Secured with %1; certificate trusted by you for %2 (%3)</source>
        <translation>Gesichert mit %1; Zertifikat von Ihnen für %2 als vertrauenswürdig bestimmt (%3)</translation>
    </message>
    <message>
        <source>Refused the certificate of %1: it is not the one you trusted for this server (%2)</source>
        <translation>Zertifikat von %1 abgelehnt: Es ist nicht das, dem Sie für diesen Server vertrauen (%2)</translation>
    </message>
    <message>
        <source>Refused the certificate of %1: %2</source>
        <translation>Zertifikat von %1 abgelehnt: %2</translation>
    </message>
</context>
<context>
    <name>CInbox</name>
    <message>
        <source>No password of %1 is saved</source>
        <translation>Für %1 ist kein Passwort gespeichert</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Rules marked 1 message</source>
        <translation>Die Regeln haben 1 Nachricht markiert</translation>
    </message>
    <message numerus="yes">
        <source>Rules marked %n messages</source>
        <translation>
            <numerusform>Die Regeln haben %n Nachricht markiert</numerusform>
            <numerusform>Die Regeln haben %n Nachrichten markiert</numerusform>
        </translation>
    </message>
    <message>
        <source>The rules mark nothing: a Keep rule in the settings file could not be read (see the Rules window)</source>
        <translation>Die Regeln markieren nichts: Eine Behalten-Regel in der Einstellungsdatei konnte nicht gelesen werden (siehe das Fenster „Regeln“)</translation>
    </message>
    <message>
        <source>Rules unmarked 1 message</source>
        <translation>Die Regeln haben die Markierung von 1 Nachricht aufgehoben</translation>
    </message>
    <message numerus="yes">
        <source>Rules unmarked %n messages</source>
        <translation>
            <numerusform>Die Regeln haben die Markierung von %n Nachricht aufgehoben</numerusform>
            <numerusform>Die Regeln haben die Markierung von %n Nachrichten aufgehoben</numerusform>
        </translation>
    </message>
    <message>
        <source>The messages marked for deletion were not deleted: %1</source>
        <translation>Die zum Löschen markierten Nachrichten wurden nicht gelöscht: %1</translation>
    </message>
    <message>
        <source>The bin could not note the commit: %1</source>
        <translation>Der Papierkorb konnte den Abschluss nicht vermerken: %1</translation>
    </message>
    <message>
        <source>the server would not take the marks back</source>
        <translation>der Server wollte die Markierungen nicht zurücknehmen</translation>
    </message>
    <message>
        <source>message %1: %2</source>
        <translation>Nachricht %1: %2</translation>
    </message>
    <message>
        <source>you</source>
        <translation>Sie</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>die Verbindung ist abgebrochen</translation>
    </message>
    <message>
        <source>No copy could be kept in the bin of: %1.</source>
        <translation>Im Papierkorb konnte keine Kopie behalten werden von: %1.</translation>
    </message>
    <message>
        <source>The bin held copies of an earlier session whose commit it had not seen: %1 were deleted, %2 are still on the server</source>
        <translation>Der Papierkorb enthielt Kopien einer früheren Sitzung, deren Abschluss er nicht gesehen hatte: %1 wurden gelöscht, %2 sind noch auf dem Server</translation>
    </message>
    <message>
        <source>The bin could not note the deletions: %1</source>
        <translation>Der Papierkorb konnte die Löschungen nicht vermerken: %1</translation>
    </message>
</context>
<context>
    <name>CInboxDlg</name>
    <message>
        <source>New account...</source>
        <translation>Neues Konto...</translation>
    </message>
    <message>
        <source>Remove this account...</source>
        <translation>Dieses Konto entfernen...</translation>
    </message>
    <message>
        <source>Remove the account %1? Mailvane forgets its server, user name and saved password.</source>
        <translation>Das Konto %1 entfernen? Mailvane vergisst seinen Server, Benutzernamen und das gespeicherte Passwort.</translation>
    </message>
    <message>
        <source>%1 - Top %2 lines of Message %3</source>
        <translation>%1 - Erste %2 Zeilen der Nachricht %3</translation>
    </message>
    <message>
        <source>Filter From, To, Subject (Ctrl+F)</source>
        <translation>Von, An, Betreff filtern (Strg+F)</translation>
    </message>
    <message>
        <source>Mailvane does not log in automatically without it; please enter it in Connect</source>
        <translation>Ohne es meldet sich Mailvane nicht automatisch an; bitte geben Sie es unter Verbinden ein</translation>
    </message>
    <message>
        <source>One message will be deleted. Are you sure?</source>
        <translation>Eine Nachricht wird gelöscht. Sind Sie sicher?</translation>
    </message>
    <message numerus="yes">
        <source>%n messages will be deleted. Are you sure?</source>
        <translation>
            <numerusform>%n Nachricht wird gelöscht. Sind Sie sicher?</numerusform>
            <numerusform>%n Nachrichten werden gelöscht. Sind Sie sicher?</numerusform>
        </translation>
    </message>
    <message>
        <source>This server offers no encryption. Send your password unprotected?</source>
        <translation>Dieser Server bietet keine Verschlüsselung an. Ihr Passwort ungeschützt senden?</translation>
    </message>
    <message>
        <source>This server offered %1 before and now offers only %2, which protects your password less (it sends the password as it is). Someone between you and the server may have removed the stronger method.

Log in with %2 anyway? Mailvane will not ask again for this server.</source>
        <translation>Dieser Server hat bisher %1 angeboten und bietet jetzt nur %2 an, das Ihr Passwort weniger schützt (es sendet das Passwort, wie es ist). Jemand zwischen Ihnen und dem Server hat das stärkere Verfahren vielleicht entfernt.

Trotzdem mit %2 anmelden? Mailvane fragt für diesen Server nicht noch einmal.</translation>
    </message>
    <message>
        <source>This server offered %1 before and now offers only %2, which protects your password less. Someone between you and the server may have removed the stronger method.

Log in with %2 anyway? Mailvane will not ask again for this server.</source>
        <translation>Dieser Server hat bisher %1 angeboten und bietet jetzt nur %2 an, das Ihr Passwort weniger schützt. Jemand zwischen Ihnen und dem Server hat das stärkere Verfahren vielleicht entfernt.

Trotzdem mit %2 anmelden? Mailvane fragt für diesen Server nicht noch einmal.</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <source>%1 of %2 shown</source>
        <translation>%1 von %2 angezeigt</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>T&amp;op</translation>
    </message>
    <message>
        <source>&amp;Message ID</source>
        <translation>&amp;Kennung</translation>
    </message>
    <message>
        <source>D&amp;elete</source>
        <translation>L&amp;öschen</translation>
    </message>
    <message>
        <source>Select all from this &amp;sender</source>
        <translation>Alle von diesem Absender aus&amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Always delete from this sender</source>
        <translation>Von diesem Absender &amp;immer löschen</translation>
    </message>
    <message>
        <source>&amp;Never delete from this sender</source>
        <translation>Von diesem Absender &amp;nie löschen</translation>
    </message>
    <message>
        <source>The rule could not be kept: %1</source>
        <translation>Die Regel konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Delete them from the server all the same, without a copy? They cannot be taken back then.</source>
        <translation>Trotzdem ohne Kopie vom Server löschen? Sie lassen sich dann nicht zurückholen.</translation>
    </message>
    <message>
        <source>The senders come from the headers Details reads, which it has not read yet. Read them now?</source>
        <translation>Die Absender kommen aus den Kopfzeilen, die Details liest, und die hat es noch nicht gelesen. Jetzt lesen?</translation>
    </message>
    <message>
        <source>&amp;Unsubscribe...</source>
        <translation>&amp;Abmelden...</translation>
    </message>
    <message numerus="yes">
        <source>%n marked</source>
        <translation>
            <numerusform>%n markiert</numerusform>
            <numerusform>%n markiert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1: %2 {1,?}</translation>
    </message>
    <message>
        <source>This message is marked for deletion; Reset brings it back.</source>
        <translation>Diese Nachricht ist zum Löschen markiert; Zurücksetzen holt sie zurück.</translation>
    </message>
    <message>
        <source>Waiting for %1... Escape stops waiting.</source>
        <translation>Warte auf %1 … Escape beendet das Warten.</translation>
    </message>
    <message>
        <source>Rename this account...</source>
        <translation>Dieses Konto umbenennen...</translation>
    </message>
    <message>
        <source>No account yet: type your e-mail address to set one up</source>
        <translation>Noch kein Konto: Geben Sie Ihre E-Mail-Adresse ein, um eines einzurichten</translation>
    </message>
</context>
<context>
    <name>CLogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>CLoopbackRedirect</name>
    <message>
        <source>A request of more than %1 KB came to the sign-in&apos;s address on this machine; Mailvane ignored it.</source>
        <translation>An die Adresse der Anmeldung auf diesem Rechner kam eine Anfrage von mehr als %1 KB; Mailvane hat sie nicht beachtet.</translation>
    </message>
    <message>
        <source>An answer that does not belong to this sign-in (its state differs) came to its address on this machine; Mailvane ignored it and waits for the browser.</source>
        <translation>An die Adresse dieser Anmeldung auf diesem Rechner kam eine Antwort, die nicht zu ihr gehört (ihr state weicht ab); Mailvane hat sie nicht beachtet und wartet auf den Browser.</translation>
    </message>
</context>
<context>
    <name>CMailWatch</name>
    <message>
        <source>New mail</source>
        <translation>Neue Post</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new</source>
        <translation>
            <numerusform>%1: %n neue</numerusform>
            <numerusform>%1: %n neue</numerusform>
        </translation>
    </message>
    <message>
        <source>Mailvane: nothing new</source>
        <translation>Mailvane: nichts Neues</translation>
    </message>
    <message>
        <source>&amp;Check now</source>
        <translation>&amp;Jetzt prüfen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
<context>
    <name>CMailboxController</name>
    <message>
        <source>Marked for deletion by the rule %1</source>
        <translation>Zum Löschen markiert von der Regel %1</translation>
    </message>
</context>
<context>
    <name>CMessageBin</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>not deleted</source>
        <translation>nicht gelöscht</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>teilweise</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>in the server&apos;s Trash</source>
        <translation>im Papierkorb des Servers</translation>
    </message>
</context>
<context>
    <name>CMessageDlg</name>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>The HTML view could not be prepared: %1</source>
        <translation>Die HTML-Ansicht konnte nicht vorbereitet werden: %1</translation>
    </message>
</context>
<context>
    <name>CMessageRows</name>
    <message>
        <source>Files are attached (the header says multipart/mixed or attachment)</source>
        <translation>Dateien sind angehängt (der Kopf sagt multipart/mixed oder attachment)</translation>
    </message>
    <message>
        <source>Marked for deletion</source>
        <translation>Zum Löschen markiert</translation>
    </message>
</context>
<context>
    <name>COAuthFlow</name>
    <message>
        <source>Mailvane signs in only over HTTPS (or on this machine), and %1 is not such an address.</source>
        <translation>Mailvane meldet sich nur über HTTPS (oder auf diesem Rechner) an, und %1 ist keine solche Adresse.</translation>
    </message>
    <message>
        <source>Mailvane could not listen on this machine&apos;s loopback address for the browser&apos;s answer.</source>
        <translation>Mailvane konnte auf der Loopback-Adresse dieses Rechners nicht auf die Antwort des Browsers warten.</translation>
    </message>
    <message>
        <source>Signing in at %1 in your browser. Press Escape to stop waiting.</source>
        <translation>Anmeldung bei %1 in Ihrem Browser. Drücken Sie Esc, um nicht länger zu warten.</translation>
    </message>
    <message>
        <source>Mailvane could not open a browser. Open this address in one yourself: %1</source>
        <translation>Mailvane konnte keinen Browser öffnen. Öffnen Sie diese Adresse selbst in einem: %1</translation>
    </message>
    <message>
        <source>Stopped waiting for the sign-in in the browser.</source>
        <translation>Das Warten auf die Anmeldung im Browser wurde beendet.</translation>
    </message>
    <message>
        <source>The browser did not come back within %1 minutes.</source>
        <translation>Der Browser kam nicht innerhalb von %1 Minuten zurück.</translation>
    </message>
    <message>
        <source>%1 refused the sign-in: %2 (%3).</source>
        <translation>%1 hat die Anmeldung abgelehnt: %2 (%3).</translation>
    </message>
    <message>
        <source>The browser came back without an authorization code.</source>
        <translation>Der Browser kam ohne Autorisierungscode zurück.</translation>
    </message>
    <message>
        <source>There is no refresh token to renew the access token with.</source>
        <translation>Es gibt kein Aktualisierungstoken, mit dem das Zugriffstoken erneuert werden könnte.</translation>
    </message>
    <message>
        <source>Renewing the access token at %1.</source>
        <translation>Das Zugriffstoken wird bei %1 erneuert.</translation>
    </message>
    <message>
        <source>%1 answered the token request with more than %2 KB, far more than any token takes.</source>
        <translation>%1 hat die Token-Anfrage mit mehr als %2 KB beantwortet, weit mehr, als ein Token braucht.</translation>
    </message>
    <message>
        <source>Stopped waiting for %1.</source>
        <translation>Das Warten auf %1 wurde beendet.</translation>
    </message>
    <message>
        <source>%1 did not answer the token request.</source>
        <translation>%1 hat die Token-Anfrage nicht beantwortet.</translation>
    </message>
    <message>
        <source>%1 refused the authorization code: %2.</source>
        <translation>%1 hat den Autorisierungscode abgelehnt: %2.</translation>
    </message>
    <message>
        <source>%1 refused the refresh token: %2.</source>
        <translation>%1 hat das Aktualisierungstoken abgelehnt: %2.</translation>
    </message>
    <message>
        <source>The token request to %1 failed: %2.</source>
        <translation>Die Token-Anfrage an %1 ist fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <source>%1 answered without an access token.</source>
        <translation>%1 hat ohne Zugriffstoken geantwortet.</translation>
    </message>
    <message>
        <source>%1 gave a refresh token longer than Mailvane can keep (%2 bytes): the next start signs in in the browser again.</source>
        <translation>%1 hat ein Aktualisierungstoken geliefert, das länger ist, als Mailvane speichern kann (%2 Byte): Der nächste Start meldet sich wieder im Browser an.</translation>
    </message>
    <message>
        <source>%1 gave an access token, good for %2.</source>
        <translation>%1 hat ein Zugriffstoken geliefert, gültig für %2.</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>%1 gave an access token.</source>
        <translation>%1 hat ein Zugriffstoken geliefert.</translation>
    </message>
</context>
<context>
    <name>COAuthValuesDlg</name>
    <message>
        <source>Client ID:</source>
        <translation>Client-ID:</translation>
    </message>
    <message>
        <source>Client secret:</source>
        <translation>Client-Geheimnis:</translation>
    </message>
    <message>
        <source>Sign-in URL:</source>
        <translation>Anmelde-URL:</translation>
    </message>
    <message>
        <source>Token URL:</source>
        <translation>Token-URL:</translation>
    </message>
    <message>
        <source>Scope:</source>
        <translation>Bereich (Scope):</translation>
    </message>
    <message>
        <source>Google signs Mailvane in with a client registered for it. In the Google Cloud console, create a project, enable the Gmail API, set up the consent screen with the scope https://mail.google.com/, and create an OAuth client ID of the type &quot;Desktop app&quot;. Enter its client ID and client secret here.</source>
        <translation>Google meldet Mailvane mit einem dafür registrierten Client an. Legen Sie in der Google Cloud Console ein Projekt an, aktivieren Sie die Gmail-API, richten Sie den Zustimmungsbildschirm mit dem Bereich https://mail.google.com/ ein und erstellen Sie eine OAuth-Client-ID vom Typ „Desktop-App“. Geben Sie hier deren Client-ID und Client-Geheimnis ein.</translation>
    </message>
    <message>
        <source>Microsoft signs Mailvane in with a client registered for it. In the Microsoft Entra admin center, register an application for personal and work accounts, add the platform &quot;Mobile and desktop applications&quot; with the redirect URI http://localhost, and the permissions POP.AccessAsUser.All, IMAP.AccessAsUser.All and offline_access. Enter its Application (client) ID here.</source>
        <translation>Microsoft meldet Mailvane mit einem dafür registrierten Client an. Registrieren Sie im Microsoft Entra Admin Center eine Anwendung für persönliche und Geschäftskonten, fügen Sie die Plattform „Mobile Anwendungen und Desktopanwendungen“ mit dem Umleitungs-URI http://localhost hinzu sowie die Berechtigungen POP.AccessAsUser.All, IMAP.AccessAsUser.All und offline_access. Geben Sie hier deren Anwendungs-ID (Client-ID) ein.</translation>
    </message>
    <message>
        <source>%1 signs in with OAuth 2.0. Your mail provider says which values a mail program needs: where to sign in, where to get tokens, the scope and the client ID.</source>
        <translation>%1 meldet mit OAuth 2.0 an. Ihr Mailanbieter nennt die Werte, die ein Mailprogramm braucht: wo man sich anmeldet, wo es Tokens gibt, den Bereich und die Client-ID.</translation>
    </message>
    <message>
        <source>Mailvane keeps them in your settings file. A distributor can give them to every user in /etc/xdg/Quorvik/Mailvane.conf; the README says more.</source>
        <translation>Mailvane bewahrt sie in Ihrer Einstellungsdatei auf. Ein Distributor kann sie allen Benutzern in /etc/xdg/Quorvik/Mailvane.conf mitgeben; mehr steht in der README.</translation>
    </message>
    <message>
        <source>Please enter the %1 too.</source>
        <translation>Bitte geben Sie auch %1 ein.</translation>
    </message>
</context>
<context>
    <name>CPop3Session</name>
    <message>
        <source>Refused to log in: the user name or password contains a line break or NUL character</source>
        <translation>Anmeldung verweigert: Der Benutzername oder das Passwort enthält einen Zeilenumbruch oder ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>Failed to create socket</source>
        <translation>Socket konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Failed to connect socket</source>
        <translation>Socket konnte nicht verbunden werden</translation>
    </message>
    <message>
        <source>The server refused STLS; nothing more is sent and the connection is closed</source>
        <translation>Der Server hat STLS abgelehnt; nichts weiter wird gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server sent data after its answer to STLS; the connection is closed</source>
        <translation>Der Server hat nach seiner Antwort auf STLS Daten gesendet; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>TLS handshake failed</source>
        <translation>TLS-Handshake fehlgeschlagen</translation>
    </message>
    <message>
        <source>Secured with %1; certificate checked for %2</source>
        <translation>Gesichert mit %1; Zertifikat für %2 geprüft</translation>
    </message>
    <message>
        <source>Secured with %1; certificate trusted by you for %2 (%3)</source>
        <translation>Gesichert mit %1; Zertifikat von Ihnen für %2 als vertrauenswürdig bestimmt (%3)</translation>
    </message>
    <message>
        <source>Refused the certificate of %1: it is not the one you trusted for this server (%2)</source>
        <translation>Zertifikat von %1 abgelehnt: Es ist nicht das, dem Sie für diesen Server vertrauen (%2)</translation>
    </message>
    <message>
        <source>Refused the certificate of %1: %2</source>
        <translation>Zertifikat von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server does not offer SCRAM-SHA-256; the password is not sent and the connection is closed</source>
        <translation>Der Server bietet SCRAM-SHA-256 nicht an; das Passwort wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server offered %1 before and now offers only %2; the password is not sent and the connection is closed</source>
        <translation>Der Server hat bisher %1 angeboten und bietet jetzt nur %2 an; das Passwort wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Logging in with %1</source>
        <translation>Anmeldung mit %1</translation>
    </message>
    <message>
        <source>Cannot log in with %1: %2; the connection is closed</source>
        <translation>Anmeldung mit %1 nicht möglich: %2; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server does not offer APOP (its greeting has no timestamp); the password is not sent and the connection is closed</source>
        <translation>Der Server bietet APOP nicht an (seine Begrüßung hat keinen Zeitstempel); das Passwort wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>There is no OAuth 2.0 access token to log in with; nothing is sent and the connection is closed</source>
        <translation>Es gibt kein Zugriffstoken für OAuth 2.0, um sich anzumelden; nichts wird gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server accepted the login without proving that it knows the password; the connection is closed</source>
        <translation>Der Server hat die Anmeldung angenommen, ohne zu beweisen, dass er das Passwort kennt; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server refused the token: %1</source>
        <translation>Der Server hat das Token abgelehnt: %1</translation>
    </message>
    <message>
        <source>The login with %1 was cancelled: %2; the connection is closed</source>
        <translation>Die Anmeldung mit %1 wurde abgebrochen: %2; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server&apos;s %1 exchange did not end; the connection is closed</source>
        <translation>Der %1-Austausch des Servers endete nicht; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server offers no OAuth 2.0 login (OAUTHBEARER or XOAUTH2); the token is not sent and the connection is closed</source>
        <translation>Der Server bietet keine Anmeldung mit OAuth 2.0 an (OAUTHBEARER oder XOAUTH2); das Token wird nicht gesendet, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>Cancelled by the user; the connection is closed</source>
        <translation>Vom Benutzer abgebrochen; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server sent data that no command asked for; the session is out of step and the connection is closed</source>
        <translation>Der Server hat Daten gesendet, nach denen kein Befehl gefragt hat; die Sitzung ist aus dem Takt, und die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>Failed to send data</source>
        <translation>Daten konnten nicht gesendet werden</translation>
    </message>
    <message>
        <source>The server&apos;s answer went past %1, more than any answer to this command; the connection is closed</source>
        <translation>Die Antwort des Servers ging über %1 hinaus, mehr als jede Antwort auf diesen Befehl; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>The server did not answer within %1; the connection is closed</source>
        <translation>Der Server hat nicht innerhalb von %1 geantwortet; die Verbindung wird geschlossen</translation>
    </message>
    <message>
        <source>Failed to receive data</source>
        <translation>Daten konnten nicht empfangen werden</translation>
    </message>
</context>
<context>
    <name>CRule</name>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Junk</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>%1 contains &quot;%2&quot;</source>
        <translation>%1 enthält „%2“</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>%1: %2 (account %3)</source>
        <translation>%1: %2 (Konto %3)</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopfzeile</translation>
    </message>
    <message>
        <source>flagged as spam</source>
        <translation>als Spam markiert</translation>
    </message>
    <message>
        <source>a failed sender check</source>
        <translation>Absenderprüfung fehlgeschlagen</translation>
    </message>
    <message>
        <source>any verdict</source>
        <translation>irgendein Urteil</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>Size above %1</source>
        <translation>Größe über %1</translation>
    </message>
    <message>
        <source>Junk: %1</source>
        <translation>Spam: %1</translation>
    </message>
    <message>
        <source>%1 matches &quot;%2&quot;</source>
        <translation>%1 passt auf „%2“</translation>
    </message>
</context>
<context>
    <name>CRulesDlg</name>
    <message>
        <source>Rule</source>
        <translation>Regel</translation>
    </message>
    <message>
        <source>Every account</source>
        <translation>Alle Konten</translation>
    </message>
    <message>
        <source>Please enter the text to look for.</source>
        <translation>Bitte geben Sie den Text ein, nach dem gesucht werden soll.</translation>
    </message>
    <message>
        <source>The rules could not be kept: %1</source>
        <translation>Die Regeln konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>A change here keeps only the rules listed.</source>
        <translation>Eine Änderung hier behält nur die aufgeführten Regeln.</translation>
    </message>
    <message>
        <source>above</source>
        <translation>über</translation>
    </message>
    <message>
        <source>is</source>
        <translation>ist</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>enthält</translation>
    </message>
    <message>
        <source>matches</source>
        <translation>passt auf</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>2 MB</source>
        <translation>2 MB</translation>
    </message>
    <message>
        <source>With &quot;matches&quot;: * stands for any text, ? for one character.</source>
        <translation>Mit „passt auf“: * steht für beliebigen Text, ? für ein Zeichen.</translation>
    </message>
    <message>
        <source>Please enter the size above which messages match, for example 2 MB, 500 KB or 5000000 (bytes).</source>
        <translation>Bitte geben Sie die Größe ein, über der Nachrichten zutreffen, zum Beispiel 2 MB, 500 KB oder 5000000 (Byte).</translation>
    </message>
    <message>
        <source>for example List-Id</source>
        <translation>zum Beispiel List-Id</translation>
    </message>
</context>
<context>
    <name>CSendersDlg</name>
    <message>
        <source>one click</source>
        <translation>ein Klick</translation>
    </message>
    <message>
        <source>its page</source>
        <translation>seine Seite</translation>
    </message>
    <message>
        <source>by mail</source>
        <translation>per Mail</translation>
    </message>
    <message>
        <source>unsubscribed %1</source>
        <translation>abgemeldet am %1</translation>
    </message>
    <message>
        <source>asked %1, refused</source>
        <translation>gefragt am %1, abgelehnt</translation>
    </message>
    <message>
        <source>Sender</source>
        <translation>Absender</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Newest</source>
        <translation>Neueste</translation>
    </message>
    <message>
        <source>Junk</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Unsubscribe</source>
        <translation>Abmelden</translation>
    </message>
    <message numerus="yes">
        <source>Senders - %n senders</source>
        <translation>
            <numerusform>Absender - %n Absender</numerusform>
            <numerusform>Absender - %n Absender</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n messages from %1 are marked for deletion; Disconnect deletes them, Reset brings them back.</source>
        <translation>
            <numerusform>%n Nachricht von %1 ist zum Löschen markiert; Trennen löscht sie, Zurücksetzen holt sie zurück.</numerusform>
            <numerusform>%n Nachrichten von %1 sind zum Löschen markiert; Trennen löscht sie, Zurücksetzen holt sie zurück.</numerusform>
        </translation>
    </message>
    <message>
        <source>The rule could not be kept: %1</source>
        <translation>Die Regel konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>A rule now deletes what %1 sends.</source>
        <translation>Eine Regel löscht jetzt, was %1 sendet.</translation>
    </message>
    <message>
        <source>A rule now keeps what %1 sends from every rule that deletes.</source>
        <translation>Eine Regel bewahrt jetzt, was %1 sendet, vor jeder löschenden Regel.</translation>
    </message>
    <message>
        <source>Ask %1 to stop sending mail to you? Mailvane sends the sender&apos;s one-click request to %2; nothing of yours goes with it.</source>
        <translation>%1 bitten, Ihnen keine Post mehr zu senden? Mailvane sendet die Ein-Klick-Anfrage des Absenders an %2; nichts von Ihnen geht mit.</translation>
    </message>
    <message>
        <source>%1 was not unsubscribed: %2</source>
        <translation>%1 wurde nicht abgemeldet: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 offers a page to unsubscribe on %2. Open it in your browser?</source>
        <translation>%1 bietet auf %2 eine Seite zum Abmelden an. Im Browser öffnen?</translation>
    </message>
    <message>
        <source>%1 offers a page to unsubscribe on %2, but not an encrypted one: others on the way can read and change it. Open it in your browser all the same?</source>
        <translation>%1 bietet auf %2 eine Seite zum Abmelden an, aber keine verschlüsselte: andere auf dem Weg können sie lesen und ändern. Trotzdem im Browser öffnen?</translation>
    </message>
    <message>
        <source>%1 unsubscribes by mail to %2. Write that mail in your mail program?</source>
        <translation>%1 meldet per Mail an %2 ab. Diese Mail im Mailprogramm schreiben?</translation>
    </message>
    <message>
        <source>No program took %1.</source>
        <translation>Kein Programm nahm %1 an.</translation>
    </message>
    <message numerus="yes">
        <source>Delete the %n messages from %1 as well?</source>
        <translation>
            <numerusform>Die %n Nachricht von %1 auch löschen?</numerusform>
            <numerusform>Die %n Nachrichten von %1 auch löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Always delete what %1 sends from now on?</source>
        <translation>Von jetzt an immer löschen, was %1 sendet?</translation>
    </message>
</context>
<context>
    <name>CSettings</name>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>OAuth 2.0 refresh token</source>
        <translation>OAuth-2.0-Aktualisierungstoken</translation>
    </message>
    <message>
        <source>The desktop&apos;s keyring did not answer; the saved login information of %1 was not read</source>
        <translation>Der Schlüsselbund der Arbeitsumgebung hat nicht geantwortet; die gespeicherten Anmeldedaten von %1 wurden nicht gelesen</translation>
    </message>
    <message>
        <source>The desktop&apos;s keyring stayed locked; the saved login information of %1 was not read</source>
        <translation>Der Schlüsselbund der Arbeitsumgebung blieb gesperrt; die gespeicherten Anmeldedaten von %1 wurden nicht gelesen</translation>
    </message>
    <message>
        <source>The %1 of %2 in the desktop&apos;s keyring is longer than Mailvane can use (%3 bytes); it was not read</source>
        <translation>Das %1 von %2 im Schlüsselbund der Arbeitsumgebung ist länger, als Mailvane verwenden kann (%3 Byte); es wurde nicht gelesen</translation>
    </message>
    <message>
        <source>The file %1 that protects your saved password was a link to another file. Mailvane does not follow such links, so it made a new key file in its place, and your saved password cannot be read any more. Please enter it again in Connect.</source>
        <translation>Die Datei %1, die Ihr gespeichertes Passwort schützt, war ein Verweis auf eine andere Datei. Mailvane folgt solchen Verweisen nicht und hat an ihrer Stelle eine neue Schlüsseldatei angelegt; Ihr gespeichertes Passwort kann nicht mehr gelesen werden. Bitte geben Sie es unter Verbinden erneut ein.</translation>
    </message>
    <message>
        <source>Your settings could not be saved to %1: %2.</source>
        <translation>Ihre Einstellungen konnten nicht in %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>The %1 of %2 is longer than Mailvane can keep (%3 bytes): it was not saved, and the automatic login is off.</source>
        <translation>Das %1 von %2 ist länger, als Mailvane speichern kann (%3 Byte): Es wurde nicht gespeichert, und die automatische Anmeldung ist aus.</translation>
    </message>
    <message>
        <source>New account</source>
        <translation>Neues Konto</translation>
    </message>
    <message>
        <source>The settings file names %1 accounts; Mailvane keeps at most %2, and the ones past them were left out.</source>
        <translation>Die Einstellungsdatei nennt %1 Konten; Mailvane führt höchstens %2, die übrigen wurden ausgelassen.</translation>
    </message>
</context>
<context>
    <name>Check</name>
    <message>
        <source>no account has a saved login to check with; save one in the Connect dialog</source>
        <translation>kein Konto hat gespeicherte Anmeldedaten für die Prüfung; speichern Sie welche im Dialog Verbinden</translation>
    </message>
    <message>
        <source>New mail</source>
        <translation>Neue Post</translation>
    </message>
</context>
<context>
    <name>CheckCommand</name>
    <message>
        <source>The rules delete nothing until every Keep rule can be read again: mend or remove it in the Rules window.</source>
        <translation>Die Regeln löschen nichts, bis jede Behalten-Regel wieder gelesen werden kann: Korrigieren oder entfernen Sie sie im Fenster „Regeln“.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>there is no account named &apos;%1&apos;; the accounts are: %2</source>
        <translation>es gibt kein Konto namens „%1“; die Konten sind: %2</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>Try &apos;mailvane --help&apos; for the options.</source>
        <translation>„mailvane --help“ zeigt die Optionen.</translation>
    </message>
    <message>
        <source>--apply-rules and --no-notify go with --check</source>
        <translation>--apply-rules und --no-notify gehören zu --check</translation>
    </message>
    <message>
        <source>no mail settings found for &apos;%1&apos;</source>
        <translation>keine Mail-Einstellungen für „%1“ gefunden</translation>
    </message>
    <message>
        <source>Usage: mailvane [OPTION]
Looks into a POP3 or IMAP mailbox on the server and tidies it without downloading the
mail.

  --version      print the version and exit
  --help         print these options and exit
  --self-check   start, show the main window, say where the help file is, and exit
  --account NAME start on the account of that name
  --find-settings ADDRESS
                 print the mail server, protocol, port, security and login of an
                 e-mail address, and where they were found, and exit
  --check        without a window, check each account with a saved login (or the
                 one --account names) for messages not seen at the last check,
                 print a line for each, tell the desktop when there are new ones,
                 and exit: 0 when every account was checked, 1 otherwise
  --apply-rules  with --check: the rules delete among the new messages, at once
  --no-notify    with --check: print only
  --bin          print the copies of deleted messages the bin keeps, a line each,
                 and exit
  --senders      list the mailbox of the account --account names (else the last
                 one used) with its saved login, read the headers, print a line
                 per sender (address, name, messages, bytes, newest, how to
                 unsubscribe), and exit
  --unsubscribe ADDRESS
                 send the one-click unsubscribe request for that sender&apos;s newest
                 message where it may be sent and print the answer; else print the
                 link or address it offers and exit with 1

Qt&apos;s window options (-platform, -style, -geometry, ...) are taken as well.
Settings live in ~/.config/Quorvik/Mailvane.conf.
</source>
        <translation>Aufruf: mailvane [OPTION]
Schaut in ein POP3- oder IMAP-Postfach auf dem Server und räumt es auf, ohne die Post
herunterzuladen.

  --version      die Version ausgeben und beenden
  --help         diese Optionen ausgeben und beenden
  --self-check   starten, das Hauptfenster zeigen, sagen, wo die Hilfedatei ist, und beenden
  --account NAME mit dem Konto dieses Namens beginnen
  --find-settings ADRESSE
                 Mailserver, Protokoll, Port, Sicherheit und Anmeldung einer
                 E-Mail-Adresse ausgeben, und wo sie gefunden wurden, und beenden
  --check        ohne Fenster jedes Konto mit gespeicherten Anmeldedaten (oder das
                 mit --account genannte) auf Nachrichten prüfen, die bei der letzten
                 Prüfung nicht da waren, je eine Zeile ausgeben, der Arbeitsumgebung
                 neue melden und beenden: 0, wenn jedes Konto geprüft wurde, sonst 1
  --apply-rules  mit --check: die Regeln löschen unter den neuen Nachrichten, sofort
  --no-notify    mit --check: nur ausgeben
  --bin          die Kopien gelöschter Nachrichten im Papierkorb ausgeben, je eine
                 Zeile, und beenden
  --senders      das Postfach des mit --account genannten Kontos (sonst des zuletzt
                 benutzten) mit den gespeicherten Anmeldedaten auflisten, die Kopfzeilen
                 lesen, je Absender eine Zeile ausgeben (Adresse, Name, Nachrichten,
                 Bytes, neueste, wie man sich abmeldet) und beenden
  --unsubscribe ADRESSE
                 für die neueste Nachricht dieses Absenders die Abmeldung mit einem
                 Klick senden, wo sie gesendet werden darf, und die Antwort ausgeben;
                 sonst den Link oder die Adresse ausgeben, die sie anbietet, und mit 1
                 beenden

Qts Fensteroptionen (-platform, -style, -geometry, ...) werden ebenfalls angenommen.
Die Einstellungen stehen in ~/.config/Quorvik/Mailvane.conf.
</translation>
    </message>
</context>
<context>
    <name>DataExchange</name>
    <message>
        <source>Please enter a whole number from 0 to 4294967295.</source>
        <translation>Bitte geben Sie eine ganze Zahl von 0 bis 4294967295 ein.</translation>
    </message>
    <message>
        <source>Please enter a whole number from %1 to %2.</source>
        <translation>Bitte geben Sie eine ganze Zahl von %1 bis %2 ein.</translation>
    </message>
</context>
<context>
    <name>FindSettings</name>
    <message>
        <source>%1: only HTTPS is asked</source>
        <translation>%1: nur HTTPS wird gefragt</translation>
    </message>
    <message>
        <source>%1: stopped by the user</source>
        <translation>%1: vom Benutzer angehalten</translation>
    </message>
    <message>
        <source>%1: no answer in %2 s</source>
        <translation>%1: keine Antwort in %2 s</translation>
    </message>
    <message>
        <source>%1: more than %2 KB, no settings document</source>
        <translation>%1: mehr als %2 KB, kein Einstellungsdokument</translation>
    </message>
    <message>
        <source>the name lookup could not start</source>
        <translation>die Namensauflösung konnte nicht starten</translation>
    </message>
    <message>
        <source>the DNS server %1 is no address</source>
        <translation>der DNS-Server %1 ist keine Adresse</translation>
    </message>
    <message>
        <source>stopped by the user</source>
        <translation>vom Benutzer angehalten</translation>
    </message>
    <message>
        <source>no answer in %1 s</source>
        <translation>keine Antwort in %1 s</translation>
    </message>
    <message>
        <source>it points at %1, which does not resolve</source>
        <translation>er verweist auf %1, das sich nicht auflösen lässt</translation>
    </message>
    <message>
        <source>a user name holding control characters was refused</source>
        <translation>ein Benutzername mit Steuerzeichen wurde abgelehnt</translation>
    </message>
    <message>
        <source>the server name &quot;%1&quot; is no host name</source>
        <translation>der Servername „%1“ ist kein Hostname</translation>
    </message>
    <message>
        <source>%1: names no POP3 or IMAP server</source>
        <translation>%1: nennt keinen POP3- oder IMAP-Server</translation>
    </message>
</context>
<context>
    <name>HtmlHelp</name>
    <message>
        <source>No help topic is associated with this item.</source>
        <translation>Zu diesem Element gibt es kein Hilfethema.</translation>
    </message>
</context>
<context>
    <name>ImapResponse</name>
    <message>
        <source>The server&apos;s answer went past %1, more than any answer to this command</source>
        <translation>Die Antwort des Servers ging über %1 hinaus, mehr als jede Antwort auf diesen Befehl</translation>
    </message>
    <message>
        <source>The server announced %1 in one answer, more than any answer to this command may take (%2)</source>
        <translation>Der Server kündigte %1 in einer Antwort an, mehr als eine Antwort auf diesen Befehl umfassen darf (%2)</translation>
    </message>
    <message>
        <source>a literal past any size</source>
        <translation>ein Literal jenseits jeder Größe</translation>
    </message>
    <message>
        <source>The server&apos;s answer is no IMAP answer: %1</source>
        <translation>Die Antwort des Servers ist keine IMAP-Antwort: %1</translation>
    </message>
</context>
<context>
    <name>MailCheck</name>
    <message>
        <source>the server&apos;s certificate is not trusted; connect in the window to decide about it</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut; verbinden Sie sich im Fenster, um darüber zu entscheiden</translation>
    </message>
    <message>
        <source>the server offers no encryption; connect in the window to decide</source>
        <translation>der Server bietet keine Verschlüsselung an; verbinden Sie sich im Fenster, um zu entscheiden</translation>
    </message>
    <message>
        <source>the server offers a weaker login than before; connect in the window to decide</source>
        <translation>der Server bietet eine schwächere Anmeldung als bisher an; verbinden Sie sich im Fenster, um zu entscheiden</translation>
    </message>
    <message>
        <source>the OAuth 2.0 sign-in needs the browser; connect in the window once</source>
        <translation>die Anmeldung mit OAuth 2.0 braucht den Browser; verbinden Sie sich einmal im Fenster</translation>
    </message>
    <message>
        <source>it is larger than any list of messages</source>
        <translation>sie ist größer als jede Liste von Nachrichten</translation>
    </message>
    <message>
        <source>it is not a list of messages Mailvane wrote</source>
        <translation>sie ist keine Liste von Nachrichten, die Mailvane geschrieben hat</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>ihr Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1: not checked: %2</source>
        <translation>%1: nicht geprüft: %2</translation>
    </message>
    <message>
        <source>%1: %2 new of %3</source>
        <translation>%1: %2 neu von %3</translation>
    </message>
    <message>
        <source>(%1 junk)</source>
        <translation>(%1 Spam)</translation>
    </message>
    <message>
        <source>%1 deleted by the rules</source>
        <translation>%1 von den Regeln gelöscht</translation>
    </message>
    <message>
        <source>no login is saved for it</source>
        <translation>für es sind keine Anmeldedaten gespeichert</translation>
    </message>
    <message>
        <source>no password is saved for it</source>
        <translation>für es ist kein Passwort gespeichert</translation>
    </message>
    <message>
        <source>the login failed</source>
        <translation>die Anmeldung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The list of messages seen at the last check (%1) could not be read: %2. Every message counts as new.</source>
        <translation>Die Liste der bei der letzten Prüfung gesehenen Nachrichten (%1) konnte nicht gelesen werden: %2. Jede Nachricht zählt als neu.</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>die Verbindung ist abgebrochen</translation>
    </message>
    <message>
        <source>the server did not end the session well</source>
        <translation>der Server hat die Sitzung nicht ordentlich beendet</translation>
    </message>
    <message>
        <source>The list of messages seen (%1) could not be written: %2. The next check counts these messages as new again.</source>
        <translation>Die Liste der gesehenen Nachrichten (%1) konnte nicht geschrieben werden: %2. Die nächste Prüfung zählt diese Nachrichten wieder als neu.</translation>
    </message>
    <message>
        <source>a link in its place cannot be removed</source>
        <translation>eine Verknüpfung an ihrer Stelle lässt sich nicht entfernen</translation>
    </message>
    <message>
        <source>the server offers no unique ids (UIDL), which the check needs to tell new messages from those seen before</source>
        <translation>der Server bietet keine eindeutigen Kennungen (UIDL), die die Prüfung braucht, um neue Nachrichten von schon gesehenen zu unterscheiden</translation>
    </message>
    <message>
        <source>Lines of the server&apos;s list of unique ids that are no unique id: %1. Their messages count as new.</source>
        <translation>Zeilen der Kennungsliste des Servers, die keine eindeutige Kennung sind: %1. Ihre Nachrichten zählen als neu.</translation>
    </message>
    <message>
        <source>the server would also remove messages other programs marked deleted; commit in the window to decide</source>
        <translation>der Server würde auch Nachrichten entfernen, die andere Programme als gelöscht markiert haben; schließen Sie im Fenster ab, um zu entscheiden</translation>
    </message>
    <message>
        <source>Nothing was deleted; the rules&apos; deletions wait for the next check.</source>
        <translation>Es wurde nichts gelöscht; die Löschungen der Regeln warten auf die nächste Prüfung.</translation>
    </message>
    <message numerus="yes">
        <source>; and %n more</source>
        <translation>
            <numerusform>; und %n weitere</numerusform>
            <numerusform>; und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MailSession</name>
    <message numerus="yes">
        <source>%1 messages</source>
        <translation>
            <numerusform>%1 Nachricht</numerusform>
            <numerusform>%1 Nachrichten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 bytes in all</source>
        <translation>
            <numerusform>%1, %2 Byte insgesamt</numerusform>
            <numerusform>%1, %2 Byte insgesamt</numerusform>
        </translation>
    </message>
    <message>
        <source>Message %1&apos;s unique id is %2</source>
        <translation>Die eindeutige Kennung von Nachricht %1 ist %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 did not answer within %n seconds. Check the server and port in Connect, or try again later.</source>
        <translation>
            <numerusform>%1 hat nicht innerhalb von %n Sekunde geantwortet. Prüfen Sie Server und Port unter Verbinden, oder versuchen Sie es später noch einmal.</numerusform>
            <numerusform>%1 hat nicht innerhalb von %n Sekunden geantwortet. Prüfen Sie Server und Port unter Verbinden, oder versuchen Sie es später noch einmal.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mailvane could not find the server %1. Check its name in Connect.</source>
        <translation>Mailvane konnte den Server %1 nicht finden. Prüfen Sie seinen Namen unter Verbinden.</translation>
    </message>
    <message>
        <source>%1 refused the connection on port %2: no mail server answers there.</source>
        <translation>%1 hat die Verbindung an Port %2 abgelehnt: Dort antwortet kein Mailserver.</translation>
    </message>
    <message>
        <source>Mailvane could not reach %1 on port %2: %3.</source>
        <translation>Mailvane konnte %1 an Port %2 nicht erreichen: %3.</translation>
    </message>
    <message>
        <source>%1 did not answer within 1 second. Check the server and port in Connect, or try again later.</source>
        <translation>%1 hat nicht innerhalb einer Sekunde geantwortet. Prüfen Sie Server und Port unter Verbinden, oder versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <source>You stopped waiting for %1.</source>
        <translation>Sie haben das Warten auf %1 beendet.</translation>
    </message>
    <message>
        <source>%1 ended the connection before the login was done. Try again later.</source>
        <translation>%1 hat die Verbindung vor dem Ende der Anmeldung beendet. Versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <source>Mailvane could not set up an encrypted connection with %1 on port %2. Check Security and Port in Connect.</source>
        <translation>Mailvane konnte keine verschlüsselte Verbindung mit %1 an Port %2 aufbauen. Prüfen Sie Sicherheit und Port unter Verbinden.</translation>
    </message>
    <message>
        <source>%1 did not accept the password for %2.</source>
        <translation>%1 hat das Passwort für %2 nicht angenommen.</translation>
    </message>
    <message>
        <source>Mailvane could not log in to %1; the log below says why.</source>
        <translation>Mailvane konnte sich nicht bei %1 anmelden; das Protokoll darunter sagt, warum.</translation>
    </message>
</context>
<context>
    <name>MessageColumns</name>
    <message>
        <source>ID</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Junk</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Attachment</source>
        <translation>Anhang</translation>
    </message>
</context>
<context>
    <name>OAuthProvider</name>
    <message>
        <source>OAuth 2.0 for %1 needs values the settings file does not have: %2 in its [OAuth2] section (%3). The README says where to get them.</source>
        <translation>OAuth 2.0 für %1 braucht Werte, die die Einstellungsdatei nicht hat: %2 in ihrem Abschnitt [OAuth2] (%3). Die README sagt, woher man sie bekommt.</translation>
    </message>
</context>
<context>
    <name>OneClickRequest</name>
    <message>
        <source>the link is no valid https: link</source>
        <translation>der Link ist kein gültiger https:-Link</translation>
    </message>
    <message>
        <source>the link carries a user name or password</source>
        <translation>der Link trägt einen Benutzernamen oder ein Passwort</translation>
    </message>
    <message>
        <source>%1 is not a public address: a message cannot make Mailvane post into your own network</source>
        <translation>%1 ist keine öffentliche Adresse: eine Nachricht kann Mailvane nicht in Ihr eigenes Netz senden lassen</translation>
    </message>
    <message>
        <source>%1 cannot be found: %2</source>
        <translation>%1 ist nicht zu finden: %2</translation>
    </message>
    <message>
        <source>%1 could not be reached: %2</source>
        <translation>%1 war nicht zu erreichen: %2</translation>
    </message>
    <message>
        <source>the certificate of %1 is not trusted: %2</source>
        <translation>dem Zertifikat von %1 wird nicht vertraut: %2</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>the sender&apos;s server did not answer in time</source>
        <translation>der Server des Absenders antwortete nicht rechtzeitig</translation>
    </message>
    <message>
        <source>the sender&apos;s server gave no HTTP answer</source>
        <translation>der Server des Absenders gab keine HTTP-Antwort</translation>
    </message>
    <message>
        <source>the sender&apos;s server accepted the request (%1)</source>
        <translation>der Server des Absenders nahm die Anfrage an (%1)</translation>
    </message>
    <message>
        <source>the sender&apos;s server answered with a redirect (%1) to %2, which is not followed</source>
        <translation>der Server des Absenders antwortete mit einer Umleitung (%1) nach %2, der nicht gefolgt wird</translation>
    </message>
    <message>
        <source>the sender&apos;s server refused the request (%1)</source>
        <translation>der Server des Absenders lehnte die Anfrage ab (%1)</translation>
    </message>
</context>
<context>
    <name>ReadableMessage</name>
    <message>
        <source>The rest of the message was not fetched.</source>
        <translation>Der Rest der Nachricht wurde nicht abgerufen.</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Anhänge:</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(ohne Namen)</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>The server refused to send this message: %1</source>
        <translation>Der Server hat sich geweigert, diese Nachricht zu senden: %1</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>etwa %1</translation>
    </message>
</context>
<context>
    <name>Registry</name>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>you may not write in the folder %1</source>
        <translation>Sie dürfen im Ordner %1 nicht schreiben</translation>
    </message>
    <message>
        <source>the disk that holds %1 is full</source>
        <translation>der Datenträger mit %1 ist voll</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Rows shown</source>
        <translation>Angezeigte Zeilen</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>&amp;Connect...</source>
        <translation>&amp;Verbinden...</translation>
    </message>
    <message>
        <source>&amp;Status</source>
        <translation>&amp;Status</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>Det&amp;ails</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>R&amp;eset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>T&amp;op</translation>
    </message>
    <message>
        <source>Top lines</source>
        <translation>Zeilen am Anfang</translation>
    </message>
    <message>
        <source>&amp;Message ID</source>
        <translation>&amp;Kennung</translation>
    </message>
    <message>
        <source>D&amp;elete</source>
        <translation>L&amp;öschen</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>&amp;Rules...</source>
        <translation>&amp;Regeln...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Security:</source>
        <translation>Sicherheit:</translation>
    </message>
    <message>
        <source>Authentication:</source>
        <translation>Anmeldung:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>None
STARTTLS (STLS)
SSL/TLS</source>
        <translation>Keine
STARTTLS (STLS)
SSL/TLS</translation>
    </message>
    <message>
        <source>Automatic
Password (USER/PASS)
SCRAM-SHA-256
APOP
OAuth 2.0</source>
        <translation>Automatisch
Passwort (USER/PASS)
SCRAM-SHA-256
APOP
OAuth 2.0</translation>
    </message>
    <message>
        <source>&amp;Save login information</source>
        <translation>Anmeldedaten &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Login automatically</source>
        <translation>&amp;Automatisch anmelden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Account &amp;name:</source>
        <translation>Konto&amp;name:</translation>
    </message>
    <message>
        <source>E-mail &amp;address:</source>
        <translation>&amp;E-Mail:</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>S&amp;uchen</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Field:</source>
        <translation>&amp;Feld:</translation>
    </message>
    <message>
        <source>&amp;Action:</source>
        <translation>&amp;Aktion:</translation>
    </message>
    <message>
        <source>Delete
Keep</source>
        <translation>Löschen
Behalten</translation>
    </message>
    <message>
        <source>Acc&amp;ount:</source>
        <translation>&amp;Konto:</translation>
    </message>
    <message>
        <source>A&amp;dd</source>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>Check for new mail every</source>
        <translation>Auf neue Post prüfen alle</translation>
    </message>
    <message>
        <source>Check every so many minutes</source>
        <translation>Prüfen alle so viele Minuten</translation>
    </message>
    <message>
        <source>minutes (0: never)</source>
        <translation>Minuten (0: nie)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Mailvane Version</source>
        <translation>Mailvane Version</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Message text</source>
        <translation>Text der Nachricht</translation>
    </message>
    <message>
        <source>Message as HTML</source>
        <translation>Nachricht als HTML</translation>
    </message>
    <message>
        <source>&amp;Do not show this warning again</source>
        <translation>Diese Warnung &amp;nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>About Mailvane</source>
        <translation>Über Mailvane</translation>
    </message>
    <message>
        <source>Mailvane - HTML View Warning</source>
        <translation>Mailvane - Warnung zur HTML-Ansicht</translation>
    </message>
    <message>
        <source>&amp;About Mailvane...</source>
        <translation>&amp;Über Mailvane...</translation>
    </message>
    <message>
        <source>Are you sure that you want to switch to the HTML view? You should only use the HTML view for messages from a source that you trust. </source>
        <translation>Möchten Sie wirklich zur HTML-Ansicht wechseln? Sie sollten die HTML-Ansicht nur für Nachrichten aus einer Quelle verwenden, der Sie vertrauen. </translation>
    </message>
    <message>
        <source>Chan&amp;ge</source>
        <translation>Än&amp;dern</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>Protokoll:</translation>
    </message>
    <message>
        <source>POP3
IMAP</source>
        <translation>POP3
IMAP</translation>
    </message>
    <message>
        <source>F&amp;older:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>&amp;Bin...</source>
        <translation>&amp;Papierkorb...</translation>
    </message>
    <message>
        <source>Copies of deleted messages</source>
        <translation>Kopien gelöschter Nachrichten</translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>&amp;Open in mail program</source>
        <translation>Im Mailprogramm ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Delete for good</source>
        <translation>Endgültig &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Empty bin</source>
        <translation>Papierkorb l&amp;eeren</translation>
    </message>
    <message>
        <source>Bin</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Filter the copies</source>
        <translation>Die Kopien filtern</translation>
    </message>
    <message>
        <source>Se&amp;nders...</source>
        <translation>Abse&amp;nder...</translation>
    </message>
    <message>
        <source>Senders</source>
        <translation>Absender</translation>
    </message>
    <message>
        <source>What was done</source>
        <translation>Was getan wurde</translation>
    </message>
    <message>
        <source>&amp;Select in list</source>
        <translation>In der Liste &amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Delete all</source>
        <translation>Alle &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Always delete from this sender</source>
        <translation>Von diesem Absender &amp;immer löschen</translation>
    </message>
    <message>
        <source>&amp;Never delete from this sender</source>
        <translation>Von diesem Absender &amp;nie löschen</translation>
    </message>
    <message>
        <source>&amp;Unsubscribe...</source>
        <translation>&amp;Abmelden...</translation>
    </message>
    <message>
        <source>Check &amp;now</source>
        <translation>Jetzt &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>Empty: the account goes by its user and server.</source>
        <translation>Leer: Das Konto heißt nach Benutzer und Server.</translation>
    </message>
    <message>
        <source>Rename Account</source>
        <translation>Konto umbenennen</translation>
    </message>
    <message>
        <source>OAuth 2.0 Sign-in</source>
        <translation>Anmeldung mit OAuth 2.0</translation>
    </message>
    <message>
        <source>&amp;Details after each listing</source>
        <translation>&amp;Details nach jeder Auflistung</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>From
To
Subject
Size
Junk
Other header</source>
        <translation>Von
An
Betreff
Größe
Spam
Andere Kopfzeile</translation>
    </message>
    <message>
        <source>How it compares</source>
        <translation>Wie verglichen wird</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Urteil</translation>
    </message>
    <message>
        <source>H&amp;eader:</source>
        <translation>Kopfzei&amp;le:</translation>
    </message>
</context>
<context>
    <name>RulesStore</name>
    <message>
        <source>Rule %1 in the settings file was left out: %2</source>
        <translation>Regel %1 in der Einstellungsdatei wurde ausgelassen: %2</translation>
    </message>
    <message>
        <source>its Action is neither Delete nor Keep</source>
        <translation>ihre Action ist weder Delete noch Keep</translation>
    </message>
    <message>
        <source>its Above is not a number of bytes</source>
        <translation>ihr Above ist keine Anzahl von Bytes</translation>
    </message>
    <message>
        <source>its Contains is empty</source>
        <translation>ihr Contains ist leer</translation>
    </message>
    <message>
        <source>its Account is not one name of at most 258 bytes</source>
        <translation>sein Konto ist kein einzelner Name von höchstens 258 Byte</translation>
    </message>
    <message>
        <source>its Contains is not one text of at most 258 bytes without a zero byte</source>
        <translation>sein „Enthält“ ist kein einzelner Text von höchstens 258 Byte ohne Null-Byte</translation>
    </message>
    <message>
        <source>its verdict is none of any, spam and fail</source>
        <translation>sein Urteil ist keins von any, spam und fail</translation>
    </message>
    <message>
        <source>The text to look for takes %1 bytes; the settings file keeps at most %2.</source>
        <translation>Der gesuchte Text belegt %1 Byte; die Einstellungsdatei fasst höchstens %2.</translation>
    </message>
    <message>
        <source>The account&apos;s name is too long to keep with a rule.</source>
        <translation>Der Name des Kontos ist zu lang, um ihn mit einer Regel zu speichern.</translation>
    </message>
    <message>
        <source>Mailvane keeps at most %1 rules.</source>
        <translation>Mailvane führt höchstens %1 Regeln.</translation>
    </message>
    <message>
        <source>Only the first %1 rules in the settings file were read: Mailvane keeps at most %1 rules</source>
        <translation>Nur die ersten %1 Regeln der Einstellungsdatei wurden gelesen: Mailvane führt höchstens %1 Regeln</translation>
    </message>
    <message>
        <source>its Field is none of From, To, Subject, Size, Junk and Header</source>
        <translation>ihr Field ist keines von From, To, Subject, Size, Junk und Header</translation>
    </message>
    <message>
        <source>its Header is no header field&apos;s name</source>
        <translation>ihr Header ist kein Name einer Kopfzeile</translation>
    </message>
    <message>
        <source>Please enter the name of a header field, such as List-Id, without a colon or spaces.</source>
        <translation>Bitte geben Sie den Namen einer Kopfzeile ein, etwa List-Id, ohne Doppelpunkt und Leerzeichen.</translation>
    </message>
</context>
<context>
    <name>SendersCommand</name>
    <message>
        <source>%1 has no saved login; save one in the Connect dialog</source>
        <translation>%1 hat keine gespeicherten Anmeldedaten; speichern Sie sie im Verbinden-Dialog</translation>
    </message>
    <message>
        <source>no message from %1 is in the mailbox</source>
        <translation>im Postfach ist keine Nachricht von %1</translation>
    </message>
    <message>
        <source>%1 offers no way to unsubscribe</source>
        <translation>%1 bietet keinen Weg zur Abmeldung an</translation>
    </message>
</context>
<context>
    <name>SizeUnit</name>
    <message>
        <source>Bytes</source>
        <translation>Byte</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
</context>
<context>
    <name>TrustQuestion</name>
    <message>
        <source>WARNING: the certificate of %1 has changed since you chose to trust it. Someone may be pretending to be this server.</source>
        <translation>WARNUNG: Das Zertifikat von %1 hat sich geändert, seit Sie ihm vertrauen. Jemand gibt sich vielleicht als dieser Server aus.</translation>
    </message>
    <message>
        <source>The certificate of %1 cannot be trusted.</source>
        <translation>Dem Zertifikat von %1 kann nicht vertraut werden.</translation>
    </message>
    <message>
        <source>Reason: %1
Subject: %2
SHA-256 fingerprint:
%3</source>
        <translation>Grund: %1
Inhaber: %2
SHA-256-Fingerabdruck:
%3</translation>
    </message>
    <message>
        <source>Trust this certificate for this server from now on, and connect?</source>
        <translation>Diesem Zertifikat für diesen Server ab jetzt vertrauen und verbinden?</translation>
    </message>
</context>
<context>
    <name>Unsubscribe</name>
    <message>
        <source>it does not ask for the one-click request</source>
        <translation>sie bittet nicht um die Abmeldung mit einem Klick</translation>
    </message>
    <message>
        <source>the receiving server did not find it signed by the sender&apos;s domain</source>
        <translation>der empfangende Server fand sie nicht von der Domain des Absenders signiert</translation>
    </message>
    <message>
        <source>the sender&apos;s signature does not cover its unsubscribe headers</source>
        <translation>die Signatur des Absenders deckt ihre Abmelde-Kopfzeilen nicht ab</translation>
    </message>
</context>
<context>
    <name>UnsubscribeHistory</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>

#pragma once

#include <QByteArray>
#include <cstdint>
#include <sys/types.h>

// A POP3 server in a child process, so that its memory is not counted with
// the program's: it logs anyone in (USER and PASS, which CAPA offers, with
// PIPELINING) and answers "list" with "+OK", then listBody repeated times
// times, then "."; "top N L" with a header block of its own for message N;
// "dele", "rset" and "noop" it takes with "+OK". The child only sends and
// receives: a process forked from one with threads must not allocate.
// Stop it with StopChildServer.
pid_t StartChildServer(uint16_t& port, const QByteArray& listBody, int times = 1);
void StopChildServer(pid_t pid);

// The lines of a LIST answer for messages 1 to count, each with a size
// between 1000 bytes and about 5 MB.
QByteArray ListBody(int count);

// The same for IMAP: it logs anyone in (LOGIN), EXAMINEs a mailbox of
// count messages and answers "UID FETCH" with fetchBody; any other command
// gets OK. As fast as the POP3 one.
pid_t StartChildImapServer(uint16_t& port, const QByteArray& fetchBody, int count);
// The untagged FETCH answers of a listing of messages 1 to count (UID i,
// the sizes of ListBody).
QByteArray ImapFetchBody(int count);

// The largest resident size this process has had, in kilobytes.
long PeakRssKb();

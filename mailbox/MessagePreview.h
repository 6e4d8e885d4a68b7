#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A message as a person reads it, made from as much of it as was fetched:
// its decoded header values, its readable text, its HTML part and its
// attachments. MIME is GMime's: parts, transfer encodings, charsets,
// encoded words and file names (RFC 2047, RFC 2231) are decoded by it.
// Hostile mail stays bounded: texts are cut at the limits below, and a
// message of thousands of parts lists only the first of them.

// What is kept of each part of the message.
struct CAttachmentInfo
{
    QString name; // decoded; empty when the part names none
    QString type; // "application/pdf"
    qint64 size;  // bytes as sent, that is as encoded
    bool cut;     // the part goes on past what was fetched: size is a lower bound
    // For the part cut: its whole size as sent, from the message's size on
    // the server (the rest of the message is the rest of it); -1 unknown.
    qint64 sizeOnServer = -1;
};

struct CMessagePreview
{
    // The header values, decoded; Date as written (the window shows it in
    // local time).
    QString from;
    QString to;
    QString cc;
    QString subject;
    QByteArray date;

    // The readable text: the first text/plain part, else the first
    // text/html part, decoded. textIsHtml says which: HTML is made text by
    // the window, which has the means to.
    QString text;
    bool textIsHtml = false;
    // The first text/html part, decoded; empty when there is none.
    QString html;
    bool hasHtml = false;

    std::vector<CAttachmentInfo> attachments;
    // Parts past the listed ones.
    int moreAttachments = 0;

    // The message names a MIME type of its own (Content-Type), so its
    // parts say what they are; otherwise it is text as it was written.
    bool isMime = false;
    // The whole message was fetched.
    bool whole = false;
    // The readable text's part ends within what was fetched.
    bool textComplete = false;
    // A text or value was cut to its limit.
    bool shortened = false;
    // The server's answer when it refused to send the message ("-ERR no
    // such message"); empty when it sent some.
    QByteArray refusal;
};

// The longest readable text or HTML kept, in characters.
inline constexpr qsizetype kPreviewTextLimit = 256 * 1024;
// The longest header value or file name kept, in characters.
inline constexpr qsizetype kPreviewValueLimit = 1024;
// The longest type kept ("application/pdf"): a type and a subtype of 127
// characters each, as registered types are (RFC 6838).
inline constexpr qsizetype kPreviewTypeLimit = 255;
// At most this many attachments are listed.
inline constexpr int kPreviewAttachmentLimit = 100;

// message: the message's bytes as the server sent them (CR LF line ends,
// dot-stuffing removed), whole or its first part. whole: nothing of it was
// left on the server.
CMessagePreview ReadMessagePreview(const QByteArray& message, bool whole);

// The whole size of the attachment the fetch cut (the last part read),
// from the message's size on the server and the bytes fetched: what was not
// fetched is the rest of that part and the boundaries that close it.
void EstimateCutAttachment(CMessagePreview& preview, qint64 fetched, qint64 sizeOnServer);

// The message inside the transcript of one TOP exchange: without the
// command line, the status line and the final "." line.
QByteArray MessageOfTopAnswer(const QByteArray& transcript);
// How many lines of the body the message holds (after its header block).
qsizetype BodyLineCount(const QByteArray& message);

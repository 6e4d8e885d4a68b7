#pragma once

#include "inbox/MailSession.h"
#include "pop3/Pop3Session.h"

// The mail session on POP3: each command of IMailSession as the POP3
// commands that do it, on a CPop3Session.
class CPop3Mailbox : public IMailSession
{
public:
    explicit CPop3Mailbox(std::unique_ptr<CPop3Session> session);

    bool IsOpen() const override { return m_pSession->IsOpen(); }
    const LoginOutcome& Outcome() const override { return m_pSession->Outcome(); }
    QByteArray LastStatus() const override { return m_pSession->LastStatus(); }
    QByteArray TakeTranscript() override { return m_pSession->TakeTranscript(); }

    bool List(CMessageList& messages) override;
    bool Status() override;
    bool MessageId(uint32_t number) override;
    bool UniqueIds(std::vector<QByteArray>& ids, int& malformed) override;
    void Mark(const std::vector<uint32_t>& numbers, const std::function<void(int, bool)>& marked,
              const std::function<bool()>& goOn) override;
    void MarkWithCopies(const std::vector<uint32_t>& numbers, const std::vector<uint32_t>& lines,
                        qsizetype answerLimit,
                        const std::function<void(int, bool, const QByteArray&, const QByteArray&,
                                                 const QByteArray&)>& copied,
                        const std::function<void(int, bool)>& marked,
                        const std::function<bool()>& goOn) override;
    bool UnmarkAll() override;
    void ReadHeaders(const std::vector<uint32_t>& numbers,
                     const std::function<void(int, bool, const CHeaderBlock&)>& read,
                     const std::function<bool()>& goOn) override;
    bool Fetch(uint32_t number, uint32_t lines, qsizetype answerLimit, QByteArray& message,
               bool& whole, QByteArray& refusal) override;
    bool Top(uint32_t number, uint32_t lines, QByteArray& exchange) override;
    void Retrieve(const std::vector<uint32_t>& numbers, uint32_t lines, qsizetype answerLimit,
                  const RetrievedFn& got) override;
    bool KeepAlive() override;
    bool MarksOnServer() override { return true; }
    bool Commit() override;

private:
    // The last exchange's bytes, without a copy, valid until the next
    // command.
    QByteArray LastExchange() const;
    // Drops the exchanges that are not for the log (while the session is
    // open: the failure of a closed one is).
    void DropExchanges();

    std::unique_ptr<CPop3Session> m_pSession;
};

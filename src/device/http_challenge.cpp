#include "device/http_challenge.h"

#include "http_auth.h"

#include <QDebug>
#include <QList>

namespace devweb {

namespace {

// A stale nonce (the account was right) is answered once more; anything else once.
constexpr int kMaxAnswers = 2;

}  // namespace

ChallengeAnswer answerChallenge(const QByteArray &wwwAuthenticate, const QUrl &url, const QByteArray &method,
                                const QString &user, const QString &password, int answered)
{
    const QList<kxsoap::AuthChallenge> challenges = kxsoap::parseChallenges(wwwAuthenticate);
    const bool overTls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const kxsoap::AuthChallenge *digest = nullptr;
    const kxsoap::AuthChallenge *basic = nullptr;
    for (const kxsoap::AuthChallenge &challenge : challenges) {
        if (challenge.scheme == "digest" && !digest)
            digest = &challenge;
        else if (challenge.scheme == "basic" && !basic)
            basic = &challenge;
    }
    ChallengeAnswer answer;
    const bool again = answered > 0 && !(digest && digest->stale);
    if (again || answered >= kMaxAnswers) {
        answer.refusal = ChallengeRefusal::Refused;
        return answer;
    }
    QByteArray uri = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (uri.isEmpty())
        uri = "/";
    if (digest) {
        answer.authorization = kxsoap::digestCredentials(*digest, method, uri, user, password, 1);
        return answer;
    }
    if (basic && overTls) {
        answer.authorization = kxsoap::basicCredentials(user, password);
        return answer;
    }
    answer.refusal = basic ? ChallengeRefusal::BasicOverPlainHttp : ChallengeRefusal::Refused;
    if (basic)
        qWarning() << "the device asks for Basic authentication over plain HTTP; nothing sent to"
                   << url.host();
    return answer;
}

}  // namespace devweb

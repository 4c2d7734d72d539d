#pragma once

#include <QString>

class QLineEdit;

// Checks of what a person types as a device address, a port or a name, shared by every form that
// asks for them. The line edits get validators that keep the text to what can become valid while
// it is typed; the final check runs when the form is committed and names what is wrong.
namespace inputcheck {

// Dotted decimal: four parts of 1 to 3 digits, each 0 to 255 (a leading zero is accepted).
bool isIpv4(const QString &text);
// An IPv4 address, an IPv6 address, or a host name (labels of letters, digits and hyphens, 63
// characters at most, 253 in all). Text made only of digits and dots must be an IPv4 address, so
// "999.1.1.1" is refused rather than taken for a name.
bool isHostAddress(const QString &text);
// The port a person typed: 1 to 65535. Empty text, other characters or a number out of range give
// 0 and *ok false.
int portValue(const QString &text, bool *ok = nullptr);
// A name is refused when it is empty after trimming the spaces or holds a control character.
bool isUsableName(const QString &text);

// Validators: characters of addresses and host names (253 at most); digits only, five at most;
// names of at most maxLength characters.
void limitToAddress(QLineEdit *edit);
void limitToPort(QLineEdit *edit);
void limitName(QLineEdit *edit, int maxLength);

}  // namespace inputcheck

// How a typed peer-to-peer identifier chooses the P2P service type of a device login.
#pragma once

#include <QString>

// The type index an identifier without a known prefix falls back to; -1 (the default) takes the
// edition's (editionP2pFallbackType).
int &p2pFallbackType();

// For a text without "." (an identifier, not an address): isAddress becomes false and p2pType the
// index of its P2P service type; an identifier beginning with "wq" also sets the port to 0. A text
// with "." changes nothing. server is not read.
void classifyP2pId(bool &isAddress, int &p2pType, int &port, const QString &server, QString id);
// The login dialog's form: identifiers of 12 or 20 characters are type 2, any other 5.
void classifyLoginP2pId(bool &isAddress, int &p2pType, int &port, const QString &server, QString id);

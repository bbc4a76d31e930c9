// Which of the frames a server sent answers a request. A server may repeat a
// reply, answer late, or send frames of another request, unit or function;
// only the frame that answers this request may fill its rows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// True when `frame`, whole or as far as it has come, answers `request`: its
// transaction, protocol and unit identifiers are the request's, and it is
// either a reply of the request's function with the byte count of the
// registers asked for, or that function's exception. Decided on the first 9
// bytes; a shorter frame answers nothing.
bool answersRequest(QByteArrayView frame, QByteArrayView request);

// Takes the answer to `request` off the front of `received` once it is
// whole, dropping the whole frames before it that answer something else.
// Nothing while it has not come whole: `received` then starts with a frame
// still arriving.
std::optional<QByteArray> takeAnswer(QByteArray &received, QByteArrayView request);

// The frame at the front of `received` as far as it has come, when it
// answers `request`; empty otherwise.
QByteArrayView answerSoFar(QByteArrayView received, QByteArrayView request);

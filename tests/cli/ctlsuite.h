// The base of the quorvelctl suites that run the program: a fresh fixture
// for every test function, so that no simulator or file outlives the row
// that made it. A suite that prepares more calls CtlSuite::init() first in
// its own init, and CtlSuite::cleanup() last in its own cleanup.
#pragma once

#include "ctlfixture.h"

#include <QObject>

#include <memory>

class CtlSuite : public QObject
{
    Q_OBJECT

protected slots:
    void init() { fixture = std::make_unique<CtlFixture>(); }
    void cleanup() { fixture.reset(); }

protected:
    std::unique_ptr<CtlFixture> fixture;
};

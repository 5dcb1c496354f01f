#pragma once
// What the application-wide error display does with an exception that reached it.

#include <QString>

#include <exception>

struct TErrorDisposition {
    bool Show = true;   // false: dropped without a word (range and list errors)
    QString Text;       // the message to show, or to log when dropped
};

// Classifies the exception held by error (rethrows it internally; never throws).
TErrorDisposition ClassifyError(std::exception_ptr error) noexcept;

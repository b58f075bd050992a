// What each error number of the toolkit means: one table for every number that toolkit code
// can leave in the context, so that every tool and the application tell a user the same thing.
#pragma once

#include <span>
#include <string>

namespace tracemill {

struct ErrorMeaning {
    int number;
    const char* text;  // a short English sentence without a full stop
};

// The text "unknown error" stands for a number the table does not list.
inline constexpr const char* kUnknownErrorMeaning = "unknown error";

// The meaning of an error number; kUnknownErrorMeaning for a number the table does not list.
const char* dbErrorMeaning(int number);

// As dbSetError (system_context.h), with what the error names (the record a save could not
// enter in its object map, ...) kept until an error of another number is set. 0.
int dbSetErrorAbout(int number, std::string subject);
// What the last error names; empty for an error that names nothing.
const std::string& dbErrorSubject();

// "MEANING (error N)": an error number as every entry point tells it.
std::string dbErrorReason(int number);

// The meaning of the error, followed by what it names (": handle 1F is entered twice") when
// it is the context's last error and names something.
std::string dbErrorText(int number);

// The whole table, in rising order of the numbers, each number once.
std::span<const ErrorMeaning> dbErrorMeanings();

} // namespace tracemill

// The subtype blocks of 2018 data ("exact_int_cur", "int_int_cur", "par_int_cur",
// "exact_spl_sur"): after the name a number (22601 in every block met; read and not kept) and
// the form of the data as an integer, 0 where an approximation follows (the "full" of older
// texts, and the only form met); the approximation and what the older form holds follow, then
// lists of parameters (each a count and that many numbers: where the approximation's knots
// repeat) and a few numbers of the kind's own, the same in every block of a kind met. None of
// it but the approximation and what the older form holds is kept.
#pragma once

namespace tracemill {

class satParser;

// The number and the form. A form other than 0 is not known: the syntax error "Unknown form of
// subtype data: N".
void satReadSubtypeHead(satParser& parser);

// `lists` lists of parameters. A count beyond what the rest of the text can hold is the syntax
// error "Bad parameter list".
void satReadParameterLists(satParser& parser, int lists);

// `count` numbers, not kept.
void satSkipNumbers(satParser& parser, int count);

} // namespace tracemill

// The unit that makes the precompiled header the test programs of the sanitizer tree that do not
// use Qt share (tm_share_test_headers in cmake/TracemillHelpers.cmake); it has no code of its own.

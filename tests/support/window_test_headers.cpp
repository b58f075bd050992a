// The unit that makes the precompiled header the window test programs of the sanitizer tree
// share (tm_share_test_headers in cmake/TracemillHelpers.cmake); it has no code of its own.

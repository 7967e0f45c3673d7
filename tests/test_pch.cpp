// The program that makes a precompiled test header (cmake/BuildSpeed.cmake); it holds no test.

# tests for converter

# tests for video

#!/usr/bin/python3
"""The Wayland scenarios of test_wayland.py under mutter, GNOME's compositor,
nested in the run's X display as a Wayland compositor as a GNOME session on
Wayland runs it: mutter shows a surface as its alpha channel says, and
offers a client no frame of its own."""
import unittest

import tavrix_e2e as e2e
import test_wayland


class MutterTest(test_wayland.WaylandScenarios, unittest.TestCase):
    compositor_class = e2e.Mutter


if __name__ == "__main__":
    e2e.run(__name__)

# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end harness: Parlavo 2000 driven as a user, over a private desktop."""

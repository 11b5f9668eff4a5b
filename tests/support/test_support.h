// Shared helpers for the unit and scenario tests.
#pragma once

// The steps of start-up that fill the ordered tables.

#pragma once

namespace duzevu {

// Register the built-in classes.
void CreateApplicationClass();
void CreateControlClasses();

// Fills the list of global functions, once.
void CreateIntrinsicFunctions();

}  // namespace duzevu

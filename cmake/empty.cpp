// Keeps object libraries that are still empty buildable.
